#pragma once
// The platform runtime: one per process. It runs the message pump that every
// waiting command goes through, suspends and resumes the program, and passes
// the debugger hooks on.
#include <map>
#include <memory>
#include <string>

#include "hostlayer/base/dynamic_library.h"

#include "hostlayer/base/message_queue.h"

class KRDebugger;
class gxAudio;

class gxRuntime {
public:
    // Requests posted to the program thread.
    enum Request { kStopRequest = 1, kRunRequest = 2, kEndRequest = 3 };

    static gxRuntime* openRuntime(void* hinstance, const std::string& cmdLine, KRDebugger* debugger);
    static void closeRuntime(gxRuntime* rt);

    // Pumps the queued messages; false once the program must end.
    bool idle();
    // Pumps messages for `ms` milliseconds; false once the program must end.
    bool delay(int ms);

    // Safe from any thread: they only post requests.
    void asyncStop();
    void asyncRun();
    void asyncEnd();

    // The Stop command: suspends the program and tells the debugger.
    void stop();

    void debugStmt(int pos, const char* file);
    void debugEnter(void* frame, void* env, const char* func);
    void debugLeave();
    void debugLog(const char* text);
    void debugError(const char* message);
    void debugInfo(const char* message);

    void setTitle(const std::string& title, const std::string& closePrompt);
    std::string commandLine() const { return cmdLine_; }
    int getMilliSecs() const;

    // Calls function(in, inSize, out, outSize) of a library, loading and
    // caching both on first use; 0 when either is missing. Works for stdcall
    // and cdecl functions alike.
    int callDll(const std::string& library, const std::string& function, const void* in, int inSize,
                void* out, int outSize);

    // Audio (defined in runtime/platform/audio/gxruntime_audio.cpp): null
    // when the audio object exists already or no output can be opened.
    gxAudio* openAudio(int flags);
    void closeAudio(gxAudio* audio);

    bool isSuspended() const { return suspended_; }
    bool isRunning() const { return running_; }

private:
    gxRuntime(void* hinstance, const std::string& cmdLine, KRDebugger* debugger);

    void handle(int request);
    void suspend();
    void resume();
    void debugReport(const char* message, bool serious);

    void* hinstance_;
    std::string cmdLine_;
    std::string title_;
    std::string closePrompt_;
    KRDebugger* debugger_;
    bool suspended_ = false;
    bool running_ = true;
    host::MessageQueue queue_;
    gxAudio* audio_ = nullptr;

    struct LoadedLibrary {
        std::unique_ptr<host::DynamicLibrary> library;
        std::map<std::string, void*> functions;
    };
    std::map<std::string, LoadedLibrary> libraries_;
};
