/*
 * Counts the run, stop and statement callbacks and keeps log and message texts in order of
 * arrival, while the enter, leave and sys callbacks leave no trace.
 */
#pragma once
// A debugger for in-process runs that records everything it is told.
#include <string>
#include <vector>

#include "runtime/core/host/main_runtime_interface.h"

class RecordingDebugger final : public MainDebugger {
public:
    struct Message {
        std::string text;
        bool serious;
    };

    void debugRun() override { ++runs; }
    void debugStop() override { ++stops; }
    void debugStmt(int, const char*) override { ++statements; }
    void debugEnter(void*, void*, const char*) override {}
    void debugLeave() override {}
    // A null text is stored as an empty string, since a std::string cannot be built from a null
    // pointer.
    void debugLog(const char* msg) override { log.push_back(msg ? msg : ""); }
    void debugMsg(const char* msg, bool serious) override { messages.push_back({msg ? msg : "", serious}); }
    void debugSys(void*) override {}

    int runs = 0;
    int stops = 0;
    int statements = 0;
    std::vector<std::string> log;
    std::vector<Message> messages;
};
