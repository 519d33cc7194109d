/*
 * Finds, changes and watches the windows of other X clients over one connection.
 * waitForWindowNamed() polls a recursive search of the window tree and gives the id that other
 * methods take. Without a connection the public methods return 0 or false, or do nothing.
 * watchWindowManagerRequests() has to be called before the action whose request
 * waitForIconifyRequest() is to see, because the server delivers such events only to clients that
 * have already selected them.
 */
#include "tests/support/x11_windows.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <thread>

namespace {
Display* dpy(void* d) {
    return static_cast<Display*>(d);
}

std::string windowName(Display* display, Window window) {
    XTextProperty property;
    std::string name;
    // _NET_WM_NAME, which holds UTF-8, is preferred; WM_NAME serves clients that set only the
    // older property. A window with neither gives an empty name.
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    if (XGetTextProperty(display, window, &property, netName) && property.value) {
        name.assign(reinterpret_cast<char*>(property.value), property.nitems);
        XFree(property.value);
        return name;
    }
    if (XGetWMName(display, window, &property) && property.value) {
        name.assign(reinterpret_cast<char*>(property.value), property.nitems);
        XFree(property.value);
    }
    return name;
}
// Windows of other programs come and go while the tree is walked; a request
// about one that just went away fails, which is no reason to end the test.
int ignoreError(Display*, XErrorEvent*) {
    return 0;
}
}  // namespace

X11Connection::X11Connection(const std::string& display) {
    // Xlib's default handler ends the process on a protocol error. The handler set here holds for
    // the whole process, so it covers other Xlib connections too.
    XSetErrorHandler(ignoreError);
    display_ = XOpenDisplay(display.c_str());
}

X11Connection::~X11Connection() {
    if (display_) XCloseDisplay(dpy(display_));
}

uint64_t X11Connection::findWindowNamed(uint64_t parent, const std::string& name) {
    Display* display = dpy(display_);
    Window root, parentOut, *children = nullptr;
    unsigned int count = 0;
    // The query fails when the window went away after its parent was listed; that branch then
    // counts as holding no match.
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) return 0;
    uint64_t found = 0;
    // Depth first: a child's own name is tested before its descendants, and a match ends the loop
    // at each level on the way back up.
    for (unsigned int i = 0; i < count && !found; ++i) {
        if (windowName(display, children[i]) == name) found = children[i];
        else found = findWindowNamed(children[i], name);
    }
    if (children) XFree(children);
    return found;
}

uint64_t X11Connection::waitForWindowNamed(const std::string& name, int timeoutMs) {
    if (!display_) return 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The search comes before the deadline check, so even a timeout of 0 looks at the tree
        // once.
        if (uint64_t window = findWindowNamed(DefaultRootWindow(dpy(display_)), name)) return window;
        if (std::chrono::steady_clock::now() > deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

uint64_t X11Connection::transientFor(uint64_t window) {
    if (!display_) return 0;
    Window owner = 0;
    if (!XGetTransientForHint(dpy(display_), window, &owner)) return 0;
    return owner;
}

bool X11Connection::sendDeleteWindow(uint64_t window) {
    if (!display_) return false;
    Display* display = dpy(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. The result
    // says only that the event could be sent, not that the window closed.
    const bool sent = XSendEvent(display, window, False, NoEventMask, &event) != 0;
    XFlush(display);
    return sent;
}

void X11Connection::resizeWindow(uint64_t window, int width, int height) {
    if (!display_) return;
    XResizeWindow(dpy(display_), window, width, height);
    // Waits until the server has handled the resize; the window's own program may still have to
    // react to it.
    XSync(dpy(display_), False);
}

void X11Connection::coverAndUncover(uint64_t window) {
    if (!display_) return;
    Display* display = dpy(display_);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return;
    Window child;
    int x = 0, y = 0;
    // The position in attributes is relative to the parent, which can be a window manager's frame,
    // so the corner is translated to root coordinates, where the cover is placed.
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    XSetWindowAttributes set{};
    // Override-redirect keeps a window manager from framing or moving the cover, which must lie
    // exactly over the window.
    set.override_redirect = True;
    set.background_pixel = BlackPixel(display, DefaultScreen(display));
    Window cover = XCreateWindow(display, attributes.root, x, y, attributes.width, attributes.height, 0,
                                 CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &set);
    XMapRaised(display, cover);
    // The cover is on the server before the pause starts; without this the request could sit in
    // Xlib's buffer during the sleep.
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XDestroyWindow(display, cover);
    XSync(display, False);
}

bool X11Connection::windowOrigin(uint64_t window, int* x, int* y) {
    if (!display_) return false;
    Display* display = dpy(display_);
    Window child;
    return XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, x, y, &child);
}

bool X11Connection::pointerPosition(int* x, int* y) {
    if (!display_) return false;
    Display* display = dpy(display_);
    Window root, child;
    int wx, wy;
    unsigned int mask;
    // False here means that the pointer is on another screen than the default one.
    return XQueryPointer(display, DefaultRootWindow(display), &root, &child, x, y, &wx, &wy, &mask);
}

bool X11Connection::cursorInvisible() {
    if (!display_) return false;
    XFixesCursorImage* image = XFixesGetCursorImage(dpy(display_));
    // With no image to look at, the cursor is not reported as hidden.
    if (!image) return false;
    bool invisible = true;
    // The top byte of a pixel is its alpha: 0x80000000 >> 24 is 128, which counts as visible,
    // while 0x00000000 gives 0. One such visible pixel settles the answer.
    for (size_t i = 0; i < size_t{image->width} * image->height; ++i)
        if (image->pixels[i] >> 24) invisible = false;
    XFree(image);
    return invisible;
}

uint64_t X11Connection::createWindow() {
    if (!display_) return 0;
    Display* display = dpy(display_);
    // The window belongs to this connection, and closing the connection destroys it.
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
    XMapRaised(display, window);
    XSync(display, False);
    return window;
}

void X11Connection::focus(uint64_t window) {
    if (!display_) return;
    Display* display = dpy(display_);
    // The server refuses the focus to a window that is not viewable; ignoreError drops that error,
    // so the focus then simply stays where it was.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

void X11Connection::watchWindowManagerRequests() {
    if (!display_) return;
    Display* display = dpy(display_);
    // Clients send these requests as events to the root window, addressed to whoever selected its
    // substructure events. Several clients may select SubstructureNotifyMask, so this works beside
    // a running window manager.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
}

bool X11Connection::waitForIconifyRequest(uint64_t window, int timeoutMs) {
    if (!display_) return false;
    Display* display = dpy(display_);
    const Atom changeState = XInternAtom(display, "WM_CHANGE_STATE", False);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        // Events that do not match are taken off the queue and dropped, so a request by another
        // window cannot be found by a later call.
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == changeState &&
                event.xclient.window == window && event.xclient.data.l[0] == IconicState)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
