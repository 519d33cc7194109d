/*
 * Serves text to other X clients by owning the CLIPBOARD selection from a background thread.
 * offer() leaves the text and a claim flag under the mutex, then polls until serve() has handled
 * the flag; serve() makes the X calls for the claim and answers requests from the stored text. The
 * constructor opens the connection and creates the window before it starts the thread, and the
 * destructor joins the thread before it closes the connection that the thread uses.
 */
#include "tests/support/x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>

namespace {

Display* dpy(void* d) {
    return static_cast<Display*>(d);
}

}  // namespace

X11Clipboard::X11Clipboard(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    // Without a connection no thread starts, hence the joinable() test in the destructor.
    if (!display_) return;
    Display* d = dpy(display_);
    window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    thread_ = std::thread([this] { serve(); });
}

X11Clipboard::~X11Clipboard() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(dpy(display_));
}

bool X11Clipboard::offer(const std::string& utf8) {
    if (!display_) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        text_ = utf8;
        claim_ = true;
        owner_ = false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // A cleared claim_ means that the serving thread has made its attempt, so owner_ now
            // holds the outcome of this offer.
            if (!claim_) return owner_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

void X11Clipboard::serve() {
    Display* d = dpy(display_);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const Atom targets = XInternAtom(d, "TARGETS", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    while (!stop_) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (claim_) {
                XSetSelectionOwner(d, clipboard, window_, CurrentTime);
                // XSetSelectionOwner does not tell whether the claim held, so the owner is read
                // back from the server.
                owner_ = XGetSelectionOwner(d, clipboard) == window_;
                claim_ = false;
            }
        }
        while (XPending(d)) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type != SelectionRequest) continue;
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.display = d;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.time = request.time;
            // None tells the requestor that the conversion was refused; it stays for targets other
            // than TARGETS and UTF8_STRING.
            reply.property = None;
            // Old clients name no property: the target is the property then.
            const Atom property = request.property == None ? request.target : request.property;
            if (request.target == targets) {
                Atom offered[] = {targets, utf8};
                // With format 32 Xlib reads an array of longs, also where a long has 64 bits, and
                // Atom has that size.
                XChangeProperty(d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(offered), 2);
                reply.property = property;
            } else if (request.target == utf8) {
                std::lock_guard<std::mutex> lock(mutex_);
                XChangeProperty(d, request.requestor, property, utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(text_.data()), static_cast<int>(text_.size()));
                reply.property = property;
            }
            XSendEvent(d, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        }
        XFlush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
