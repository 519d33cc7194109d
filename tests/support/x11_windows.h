#pragma once
// A small X client for tests that look at the windows of a program: it finds
// a window by its name and asks it to close as a window manager would.
#include <cstdint>
#include <string>

class X11Connection {
public:
    explicit X11Connection(const std::string& display);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool connected() const { return display_ != nullptr; }

    // A window named `name`, mapped or not, anywhere below the root; 0 when
    // none appears within timeoutMs.
    uint64_t waitForWindowNamed(const std::string& name, int timeoutMs);

    // The window that `window` is transient for (kept above by the window
    // manager); 0 for none.
    uint64_t transientFor(uint64_t window);

    // Sends WM_DELETE_WINDOW, the close request of the window's close box.
    bool sendDeleteWindow(uint64_t window);

    // Resizes the window as a user dragging its frame would.
    void resizeWindow(uint64_t window, int width, int height);
    // Maps a black window over the window's area, then takes it away, so
    // that the window must paint what it showed again.
    void coverAndUncover(uint64_t window);

    // The window's top-left corner on the screen.
    bool windowOrigin(uint64_t window, int* x, int* y);
    // The pointer's position on the screen.
    bool pointerPosition(int* x, int* y);
    // Whether the cursor that shows where the pointer is now has no visible
    // pixel (the pointer is hidden there).
    bool cursorInvisible();

    // A plain mapped window of another client, which can take the focus.
    uint64_t createWindow();
    // Gives the window the keyboard focus.
    void focus(uint64_t window);
    // From now on, the requests that clients send to the window manager
    // through the root window are seen here.
    void watchWindowManagerRequests();
    // Whether the window asked to be iconified within timeoutMs.
    bool waitForIconifyRequest(uint64_t window, int timeoutMs);

private:
    uint64_t findWindowNamed(uint64_t parent, const std::string& name);
    void* display_ = nullptr;
};
