#pragma once
// What the code both runtimes share asks of the runtime that hosts the
// running program: servicing the window system, waiting, the debugger's
// reports, the application title, starting other programs and CallDLL. Main's
// gxRuntime and Launcher's run step each implement it.
#include <string>

class HostServices {
public:
    // Services the window system; false once the program must end.
    virtual bool idle() = 0;
    // Waits `ms` milliseconds servicing the window system; false once the
    // program must end.
    virtual bool delay(int ms) = 0;
    // Resumes a program that the debugger or Stop suspended.
    virtual void asyncRun() = 0;
    // The Stop command: suspends the program and tells the debugger.
    virtual void stop() = 0;

    virtual void debugLog(const char* text) = 0;
    // A runtime error, shown as serious.
    virtual void debugError(const char* message) = 0;
    // A message about the run itself, such as a module that failed to start.
    virtual void debugInfo(const char* message) = 0;

    // AppTitle: the window text and the close prompt (empty: close without
    // asking).
    virtual void setTitle(const std::string& title, const std::string& closePrompt) = 0;
    // ExecFile: starts a program, or opens a file with the desktop's opener.
    virtual bool execute(const std::string& command) = 0;
    // Calls function(in, inSize, out, outSize) of a user library.
    virtual int callDll(const std::string& library, const std::string& function, const void* in, int inSize,
                        void* out, int outSize) = 0;

protected:
    ~HostServices() = default;
};

// The host of the running program; null between runs.
extern HostServices* activeHost;
