// Making and ending the platform runtime, and its window, which the display
// connection starts with on first use.
#include "runtime/platform/gxruntime/gxruntime.h"

#include <stdexcept>

#include "hostlayer/video/window_pointer.h"
#include "runtime/platform/timer/gxtimer.h"

namespace {
// The one live runtime: openRuntime refuses a second while this is set, and closeRuntime clears it
// so that a later run can open another.
gxRuntime* theRuntime = nullptr;
}

gxRuntime::gxRuntime(void* hinstance, const std::string& cmdLine, MainDebugger* debugger,
                     std::unique_ptr<host::VideoSession> video)
    : video_(std::move(video)), hinstance_(hinstance), cmdLine_(cmdLine), debugger_(debugger) {}

gxRuntime::~gxRuntime() {
    // Members such as video_ outlive this body, so the video session still exists while graphics,
    // timers and input are closed.
    closeGraphics(graphics_);
    timers_.freeAll();
    closeInput(input_);
}

gxRuntime* gxRuntime::openRuntime(void* hinstance, const std::string& cmdLine, MainDebugger* debugger) {
    if (theRuntime) return nullptr;
    auto video = host::VideoSession::open();
    if (!video) return nullptr;
    theRuntime = new gxRuntime(hinstance, cmdLine, debugger, std::move(video));
    return theRuntime;
}

// Returns at once when the window exists. A failed start leaves window_ empty, so the next call
// tries again.
bool gxRuntime::startWindow() const {
    if (window_) return true;
    if (!video_->startVideo()) return false;
    window_ = host::RuntimeWindow::create();
    if (!window_) return false;
    if (!title_.empty()) window_->setTitle(title_);
    // The pointer state starts with the video driver.
    if (!pointerVisible_) host::showPointer(false);
    enumerateDrivers();
    return true;
}

// A reference cannot be null, so a failed start throws here where startWindow returns false.
host::RuntimeWindow& gxRuntime::window() {
    if (!startWindow()) throw std::runtime_error("no window can be made");
    return *window_;
}

void gxRuntime::closeRuntime(gxRuntime* rt) {
    // Null or a pointer other than the live runtime is ignored, so closing twice deletes once.
    if (!rt || rt != theRuntime) return;
    delete theRuntime;
    theRuntime = nullptr;
}
