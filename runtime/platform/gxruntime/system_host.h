#pragma once
// What the program-control, system and timer commands ask of the runtime
// that runs the program, beyond the host services both runtimes offer: the
// command line, the clock, system properties, the debugger's statement and
// frame hooks, and the timers. The runtime object hands the opened runtime
// over before the modules are created and takes it back after they are
// destroyed.
#include <string>

#include "shared/run/host_services.h"

class gxTimer;

class SystemHost : public HostServices {
public:
    virtual std::string commandLine() const = 0;
    virtual int getMilliSecs() const = 0;
    // SystemProperty; an empty string for unknown names and failures.
    virtual std::string systemProperty(const std::string& name) = 0;

    virtual void debugStmt(int pos, const char* file) = 0;
    virtual void debugEnter(void* frame, void* env, const char* func) = 0;
    virtual void debugLeave() = 0;

    virtual gxTimer* createTimer(int hertz) = 0;
    // Frees a live timer; anything else is ignored.
    virtual void freeTimer(gxTimer* timer) = 0;
    // The live timer at this handle, or null.
    virtual gxTimer* findTimer(int handle) const = 0;
    // Shows the window the program started with, if it is not shown yet.
    virtual void showGraphics() = 0;

protected:
    ~SystemHost() = default;
};

// Hands the runtime to the system commands (null takes it back).
void setSystemHost(SystemHost* host);
