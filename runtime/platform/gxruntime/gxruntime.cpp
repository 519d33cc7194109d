#include "runtime/platform/gxruntime/gxruntime.h"

#include <algorithm>

#include "hostlayer/base/clock.h"
#include "runtime/core/host/runtime_interface.h"

namespace {
gxRuntime* theRuntime = nullptr;
}

gxRuntime::gxRuntime(void* hinstance, const std::string& cmdLine, KRDebugger* debugger)
    : hinstance_(hinstance), cmdLine_(cmdLine), debugger_(debugger) {}

gxRuntime* gxRuntime::openRuntime(void* hinstance, const std::string& cmdLine, KRDebugger* debugger) {
    if (theRuntime) return nullptr;
    theRuntime = new gxRuntime(hinstance, cmdLine, debugger);
    return theRuntime;
}

void gxRuntime::closeRuntime(gxRuntime* rt) {
    if (!rt || rt != theRuntime) return;
    delete theRuntime;
    theRuntime = nullptr;
}

bool gxRuntime::idle() {
    for (;;) {
        std::optional<int> request = (suspended_ && running_) ? queue_.wait(-1) : queue_.poll();
        if (!request) return running_;
        handle(*request);
    }
}

bool gxRuntime::delay(int ms) {
    const uint32_t end = host::millisecs() + static_cast<uint32_t>(ms);
    for (;;) {
        std::optional<int> request = (suspended_ && running_) ? queue_.wait(-1) : queue_.poll();
        if (request) {
            handle(*request);
            continue;
        }
        if (!running_) return false;
        const int rest = static_cast<int>(end - host::millisecs());
        if (rest <= 0) return true;
        if (auto r = queue_.wait(std::min(rest, 100))) handle(*r);
    }
}

void gxRuntime::handle(int request) {
    switch (request) {
    case kStopRequest:
        if (!suspended_) suspend();
        break;
    case kRunRequest:
        if (suspended_) resume();
        break;
    case kEndRequest:
        debugger_ = nullptr;
        running_ = false;
        break;
    }
}

void gxRuntime::asyncStop() {
    queue_.post(kStopRequest);
}

void gxRuntime::asyncRun() {
    queue_.post(kRunRequest);
}

void gxRuntime::asyncEnd() {
    queue_.post(kEndRequest);
}

void gxRuntime::stop() {
    if (!suspended_) suspend();
}

void gxRuntime::suspend() {
    suspended_ = true;
    if (debugger_) debugger_->debugStop();
}

void gxRuntime::resume() {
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
}

int gxRuntime::getMilliSecs() const {
    return static_cast<int>(host::millisecs());
}

namespace {

// Pushes the four arguments, calls, and restores the stack pointer
// afterwards, so it does not matter whether the callee removes them.
int callWithSavedStack(void* fn, const void* in, int inSize, void* out, int outSize) {
    struct {
        void* fn;
        const void* in;
        int inSize;
        void* out;
        int outSize;
    } call{fn, in, inSize, out, outSize};
    int result;
    asm volatile(
        "movl %%esp, %%esi\n\t"
        "pushl 16(%1)\n\t"
        "pushl 12(%1)\n\t"
        "pushl 8(%1)\n\t"
        "pushl 4(%1)\n\t"
        "call *(%1)\n\t"
        "movl %%esi, %%esp\n\t"
        : "=a"(result)
        : "b"(&call)
        : "ecx", "edx", "esi", "edi", "memory", "cc");
    return result;
}

}  // namespace

int gxRuntime::callDll(const std::string& library, const std::string& function, const void* in, int inSize,
                       void* out, int outSize) {
    auto lib = libraries_.find(library);
    if (lib == libraries_.end()) {
        host::DynamicLibrary* loaded = host::DynamicLibrary::open(library);
        if (!loaded) return 0;
        lib = libraries_.emplace(library, LoadedLibrary{std::unique_ptr<host::DynamicLibrary>(loaded), {}}).first;
    }
    auto fn = lib->second.functions.find(function);
    if (fn == lib->second.functions.end()) {
        void* address = lib->second.library->symbol(function);
        if (!address) return 0;
        fn = lib->second.functions.emplace(function, address).first;
    }
    return callWithSavedStack(fn->second, in, inSize, out, outSize);
}
