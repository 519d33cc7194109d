/*
 * Runs the single platform runtime object: its creation and teardown, the message pump and the
 * suspended state. Requests to stop, run or end are posted as events and take effect only when
 * idle() or delay() dispatches them, so a program must keep calling one of these. Both return
 * false once an end request has cleared running_. The window is made late, by the first call that
 * needs it, and the title and pointer state set before then are applied at that point.
 */
#include "runtime/platform/gxruntime/gxruntime.h"

#include <algorithm>
#include <stdexcept>

#include "hostlayer/base/clock.h"
#include "hostlayer/base/message_box.h"
#include "hostlayer/video/window_pointer.h"
#include "runtime/core/host/runtime_interface.h"
#include "runtime/platform/timer/gxtimer.h"

gxRuntime* activeGxRuntime = nullptr;

namespace {
gxRuntime* theRuntime = nullptr;
}

gxRuntime::gxRuntime(void* hinstance, const std::string& cmdLine, KRDebugger* debugger,
                     std::unique_ptr<host::VideoSession> video)
    : video_(std::move(video)), hinstance_(hinstance), cmdLine_(cmdLine), debugger_(debugger) {}

// Graphics go first because the presentation was opened on the window; window_ and video_ are
// members and outlive this body.
gxRuntime::~gxRuntime() {
    closeGraphics(graphics_);
    timers_.freeAll();
    closeInput(input_);
}

// Only the video session is opened here. A second call returns null while a runtime exists, and so
// does a failed session, which leaves theRuntime null so that a later call can try again.
gxRuntime* gxRuntime::openRuntime(void* hinstance, const std::string& cmdLine, KRDebugger* debugger) {
    if (theRuntime) return nullptr;
    auto video = host::VideoSession::open();
    if (!video) return nullptr;
    theRuntime = new gxRuntime(hinstance, cmdLine, debugger, std::move(video));
    return theRuntime;
}

// Once window_ is set, later calls return at once, so the title, pointer and driver list are set
// up a single time. After a failure window_ stays null and the next call tries again.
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

host::RuntimeWindow& gxRuntime::window() {
    if (!startWindow()) throw std::runtime_error("no window can be made");
    return *window_;
}

const std::vector<gxGfxDriver>& gxRuntime::drivers() const {
    startWindow();
    return drivers_;
}

void gxRuntime::closeRuntime(gxRuntime* rt) {
    if (!rt || rt != theRuntime) return;
    delete theRuntime;
    theRuntime = nullptr;
}

// Drains the whole queue before returning. While suspended it blocks for the next event instead of
// returning; an end request clears running_, which switches back to polling, so the loop empties
// the queue and returns false.
bool gxRuntime::idle() {
    showDrawnGraphics();
    for (;;) {
        auto event = (suspended_ && running_) ? host::waitEvent(-1) : host::pollEvent();
        if (!event) return running_;
        dispatch(*event);
    }
}

// The deadline is taken after the window is shown, so making the window does not use up the delay.
// Queued events are handled before the time is checked, so even a delay of 0 pumps. Time spent
// suspended counts too: if the deadline passed meanwhile, the call returns soon after resuming.
bool gxRuntime::delay(int ms) {
    showGraphics();
    const uint32_t end = host::millisecs() + static_cast<uint32_t>(ms);
    for (;;) {
        auto event = (suspended_ && running_) ? host::waitEvent(-1) : host::pollEvent();
        if (event) {
            dispatch(*event);
            continue;
        }
        if (!running_) return false;
        // The signed difference survives the wrap of the 32-bit counter: with end at 5 and the
        // clock at 4294967290, the rest is 11.
        const int rest = static_cast<int>(end - host::millisecs());
        if (rest <= 0) return true;
        // Waiting for an event rather than sleeping: a request wakes us at once.
        if (auto next = host::waitEvent(std::min(rest, 100))) dispatch(*next);
    }
}

void gxRuntime::dispatch(const host::PumpEvent& event) {
    switch (event.kind) {
    case host::PumpEvent::Kind::Request:
        handleRequest(event.request);
        break;
    case host::PumpEvent::Kind::CloseWindow:
        // Events carrying another window's id are dropped, as are those that arrive before the
        // window exists.
        if (window_ && event.windowId == window_->id()) handleClose();
        break;
    case host::PumpEvent::Kind::Input:
        if (window_ && event.windowId == window_->id()) handleInput(event.input);
        break;
    case host::PumpEvent::Kind::Window:
        if (window_ && event.windowId == window_->id()) handleWindowChange(event);
        break;
    case host::PumpEvent::Kind::Other:
        break;
    }
}

void gxRuntime::handleRequest(host::ProgramRequest request) {
    switch (request) {
    case host::ProgramRequest::Stop:
        if (!suspended_) suspend();
        break;
    case host::ProgramRequest::Run:
        if (suspended_) resume();
        break;
    case host::ProgramRequest::End:
        // No debugger hook is called after this, as each one tests debugger_ first.
        debugger_ = nullptr;
        running_ = false;
        break;
    case host::ProgramRequest::Repaint:
        handleRepaintRequest();
        break;
    }
}

// The window is never destroyed by a close: with a prompt the user may keep
// the program running; otherwise the close becomes an end request.
void gxRuntime::handleClose() {
    if (!closePrompt_.empty()) {
        host::MessageBoxRequest prompt;
        prompt.caption = title_;
        prompt.text = closePrompt_;
        prompt.buttons = host::MessageButtons::OkCancel;
        prompt.warningIcon = true;
        if (host::showMessageBox(prompt) != host::MessageAnswer::Ok) return;
    }
    asyncEnd();
}

void gxRuntime::asyncStop() {
    host::postProgramRequest(host::ProgramRequest::Stop);
}

void gxRuntime::asyncRun() {
    host::postProgramRequest(host::ProgramRequest::Run);
}

void gxRuntime::asyncEnd() {
    host::postProgramRequest(host::ProgramRequest::End);
}

void gxRuntime::stop() {
    if (!suspended_) suspend();
}

// Callers check suspended_ first, so the backup is not taken twice. The flag is set before the
// debugger is told, so it already holds during debugStop().
void gxRuntime::suspend() {
    backupGraphics();
    suspendInput();
    suspended_ = true;
    if (debugger_) debugger_->debugStop();
}

// Undoes suspend() in reverse order, input before graphics, and clears the flag before the
// debugger hears of it.
void gxRuntime::resume() {
    resumeInput();
    restoreGraphics();
    suspended_ = false;
    if (debugger_) debugger_->debugRun();
}

void gxRuntime::debugStmt(int pos, const char* file) {
    if (debugger_) debugger_->debugStmt(pos, file);
}

void gxRuntime::debugEnter(void* frame, void* env, const char* func) {
    if (debugger_) debugger_->debugEnter(frame, env, func);
}

void gxRuntime::debugLeave() {
    if (debugger_) debugger_->debugLeave();
}

void gxRuntime::debugLog(const char* text) {
    if (debugger_) debugger_->debugLog(text);
}

void gxRuntime::debugReport(const char* message, bool serious) {
    if (!debugger_) return;
    // Kept locally because handling the end request posted below sets debugger_ to null.
    KRDebugger* debugger = debugger_;
    asyncEnd();
    if (!suspended_) suspend();
    debugger->debugMsg(message, serious);
}

void gxRuntime::debugError(const char* message) {
    debugReport(message, true);
}

void gxRuntime::debugInfo(const char* message) {
    debugReport(message, false);
}

void gxRuntime::setTitle(const std::string& title, const std::string& closePrompt) {
    title_ = title;
    closePrompt_ = closePrompt;
    if (window_) window_->setTitle(title);
}

gxTimer* gxRuntime::createTimer(int hertz) {
    gxTimer* timer = new gxTimer(this, hertz);
    timers_.insert(timer);
    return timer;
}

void gxRuntime::freeTimer(gxTimer* timer) {
    // The registry decides whether the pointer is live, so a timer already freed is not deleted
    // twice.
    if (timers_.erase(timer)) delete timer;
}

gxTimer* gxRuntime::findTimer(int handle) const {
    return timers_.find(handle);
}

int gxRuntime::getMilliSecs() const {
    return static_cast<int>(host::millisecs());
}

int gxRuntime::callDll(const std::string& library, const std::string& function, const void* in, int inSize,
                       void* out, int outSize) {
    // A call that could not be made yields 0, which the caller cannot tell from a function that
    // returned 0.
    return dllCalls_.call(library, function, in, inSize, out, outSize).value_or(0);
}
