#pragma once
// The debugger a benchmark runs the runtime with: it says nothing but the
// serious messages (runtime errors), on stderr.
#include <cstdio>

#include "runtime/core/host/main_runtime_interface.h"
#include "shared/host/message_box_debugger.h"

struct QuietDebugger : MessageBoxDebugger<MainDebugger> {
    void debugMsg(const char* msg, bool serious) override {
        if (serious) std::fprintf(stderr, "runtime error: %s\n", msg);
    }
    void debugSys(void*) override {}
};
