#pragma once
// The interfaces through which Launcher's process entry or a development host
// drives the runtime. The order of the virtual operations is part of the
// interface and must not change.
#include <streambuf>

class KRDebugger {
public:
    virtual void debugRun() = 0;
    virtual void debugStop() = 0;
    virtual void debugStmt(int pos, const char* file) = 0;
    virtual void debugEnter(void* frame, void* env, const char* func) = 0;
    virtual void debugLeave() = 0;
    virtual void debugLog(const char* msg) = 0;
    virtual void debugMsg(const char* msg, bool serious) = 0;

protected:
    ~KRDebugger() = default;
};

class Runtime {
public:
    virtual int version() = 0;
    virtual const char* nextSym() = 0;
    virtual int symValue(const char* sym) = 0;
    virtual void startup(void* hinstance) = 0;
    virtual void shutdown() = 0;
    virtual void asyncStop() = 0;
    virtual void asyncRun() = 0;
    virtual void asyncEnd() = 0;
    virtual void checkMem(std::streambuf* buf) = 0;
    virtual void execute(void (*entry)(), const char* args, KRDebugger* debugger) = 0;

protected:
    ~Runtime() = default;
};

extern "C" Runtime* runtimeGetRuntime();
