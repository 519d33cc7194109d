#pragma once
// The debugger a benchmark runs the runtime with: it says nothing but the
// serious messages (runtime errors), on stderr.
#include <cstdio>

#include "runtime/core/host/runtime_interface.h"

struct QuietDebugger : KRDebugger {
    void debugRun() override {}
    void debugStop() override {}
    void debugStmt(int, const char*) override {}
    void debugEnter(void*, void*, const char*) override {}
    void debugLeave() override {}
    void debugLog(const char*) override {}
    void debugMsg(const char* msg, bool serious) override {
        if (serious) std::fprintf(stderr, "runtime error: %s\n", msg);
    }
    void debugSys(void*) override {}
};
