#pragma once
// The interfaces through which a process entry or a development host drives a
// runtime. The order of the virtual operations is part of the interface and
// must not change: hosts call them by their place in the table.
#include <streambuf>

// The debugger operations both runtimes call. Main's debugger interface
// extends it with one operation at the end, which keeps these places.
class KRDebuggerBase {
public:
    virtual void debugRun() = 0;
    virtual void debugStop() = 0;
    virtual void debugStmt(int pos, const char* file) = 0;
    virtual void debugEnter(void* frame, void* env, const char* func) = 0;
    virtual void debugLeave() = 0;
    virtual void debugLog(const char* msg) = 0;
    virtual void debugMsg(const char* msg, bool serious) = 0;

protected:
    ~KRDebuggerBase() = default;
};

// The runtime object, over the debugger interface of its runtime.
template <class Debugger>
class RuntimeInterface {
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
    virtual void execute(void (*entry)(), const char* args, Debugger* debugger) = 0;

protected:
    ~RuntimeInterface() = default;
};
