#pragma once
// The window that shows a screen: a fixed window or a borderless one over
// the whole display, with a backing image of the picture. A presented picture
// reaches the X window at once and synchronously, since a program that flips
// and then sleeps pumps no events that a later frame could wait for. Without
// a display the window keeps nothing and shows nothing.
#include <cstdint>
#include <memory>
#include <string>

namespace host::gui {

// The display's size in pixels; false without a display.
bool screenSize(int* width, int* height);

class ScreenWindow {
public:
    // Titled and fixed, client area width x height with its top-left corner
    // at (x, y); or, with fullScreen, borderless over the whole display.
    static std::unique_ptr<ScreenWindow> create(bool fullScreen, int x, int y, int width, int height);
    ~ScreenWindow();

    void setTitle(const std::string& text);  // Windows-1252
    // Copies 32-bit 0x00RRGGBB rows into the backing image, stretched to the
    // client area, and draws it into the window now.
    void present(const uint32_t* pixels, int width, int height, int pitch);
    // The client area's top-left corner on the display.
    bool clientOrigin(int* x, int* y) const;
    void clientSize(int* width, int* height) const;
    // The pointer over the client area.
    void pointer(int* x, int* y) const;
    void showPointer(bool visible);
    void movePointer(int x, int y);

    ScreenWindow(const ScreenWindow&) = delete;
    ScreenWindow& operator=(const ScreenWindow&) = delete;

private:
    ScreenWindow() = default;
    struct Native;
    std::unique_ptr<Native> native_;
};

}  // namespace host::gui
