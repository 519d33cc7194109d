#pragma once
// The interfaces through which a process entry or a development host drives
// Main's runtime. Its debugger takes the system messages too: one operation
// after the common ones.
#include "shared/host/runtime_interface.h"

#define KR_STDCALL __attribute__((stdcall))

class MainDebugger : public KRDebuggerBase {
public:
    virtual void debugSys(void* msg) = 0;

protected:
    ~MainDebugger() = default;
};

using MainRuntime = RuntimeInterface<MainDebugger>;

extern "C" MainRuntime* runtimeGetRuntime();
