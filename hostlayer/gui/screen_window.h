#pragma once
// The window that shows a screen: a fixed window or a borderless one over
// the whole display, with a backing image of the picture. A presented picture
// reaches the X window at once and synchronously, since a program that flips
// and then sleeps pumps no events that a later frame could wait for. Without
// a display the window keeps nothing and shows nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "hostlayer/gui/native_gadgets.h"

namespace host {
class Surface;
}

namespace host::gui {

// The display's size in pixels; false without a display.
bool screenSize(int* width, int* height);
// The pointer on the display, and moving it there; false and nothing without
// a display.
bool displayPointer(int* x, int* y);
void moveDisplayPointer(int x, int y);

class ScreenWindow {
public:
    // Titled and fixed, client area width x height with its top-left corner
    // at (x, y); or, with fullScreen, borderless over the whole display.
    static std::unique_ptr<ScreenWindow> create(bool fullScreen, int x, int y, int width, int height);
    ~ScreenWindow();

    void setTitle(const std::string& text);  // Windows-1252
    // Copies the picture into the backing image, stretched to the client
    // area, and draws it into the window now.
    void present(const Surface& picture);
    // False when a presented picture would go nowhere (no display), so that
    // none need be made.
    bool shows() const;
    // The client area's top-left corner on the display.
    bool clientOrigin(int* x, int* y) const;
    void clientSize(int* width, int* height) const;
    // Keys while the window has the focus (true: taken), and the pointer
    // over the client area, in its pixels.
    void setInput(std::function<bool(const KeyInput&)> onKey, std::function<void(const PointerInput&)> onPointer);
    // The pointer shape over the client area (as for canvases), and moving
    // the pointer to a point of it.
    void setPointerShape(int shape);
    void movePointer(int x, int y);
    // Told true when the window gains the keyboard focus and false when it
    // loses it (another application's window took it).
    void setActivation(std::function<void(bool active)> onActivation);
    // Asks the window system to iconify the window.
    void minimize();
    // The window as the owner of others (NativeWindow::setOwner); null
    // without a display.
    NativeParent* asOwner();

    ScreenWindow(const ScreenWindow&) = delete;
    ScreenWindow& operator=(const ScreenWindow&) = delete;

private:
    ScreenWindow() = default;
    struct Native;
    std::unique_ptr<Native> native_;
};

}  // namespace host::gui
