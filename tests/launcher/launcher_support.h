#pragma once
// In-process access to Launcher: its registered commands and a debugger that
// records what the runtime tells it.
#include <map>
#include <string>
#include <vector>

#include "guiruntime/errors/debugger.h"
#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/host/launcher_runtime_interface.h"
#include "shared/run/errors.h"

class RecordingDebugger final : public LauncherDebugger {
public:
    RecordingDebugger() { setCurrentDebugger(this); }
    ~RecordingDebugger() { setCurrentDebugger(nullptr); }

    void debugRun() override {}
    void debugStop() override { ++stops; }
    void debugStmt(int, const char*) override {}
    void debugEnter(void*, void*, const char*) override {}
    void debugLeave() override {}
    void debugLog(const char* msg) override { log.push_back(msg); }
    void debugMsg(const char* msg, bool serious) override { messages.push_back({msg, serious}); }

    int stops = 0;
    std::vector<std::string> log;
    std::vector<std::pair<std::string, bool>> messages;
};

// The address registered under `signature`; null when there is none.
inline void* launcherCommand(const std::string& signature) {
    LauncherRuntime* runtime = runtimeGetRuntime();
    void* found = nullptr;
    while (const char* sig = runtime->nextSym())
        if (signature == sig) found = reinterpret_cast<void*>(runtime->symValue(sig));
    return found;
}

// The message of the runtime error that `fn` raises; empty when none.
template <class Fn>
std::string runtimeErrorOf(Fn fn) {
    RecordingDebugger debugger;
    try {
        fn();
    } catch (const krEx&) {
        return debugger.messages.empty() ? std::string("(no message)") : debugger.messages.back().first;
    }
    return std::string();
}
