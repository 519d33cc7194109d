#pragma once
// Runs a program as a process and collects what it printed and its exit code.
#include <string>
#include <vector>

struct ProcessResult {
    int exitCode = -1;  // 0..255, or 128 + signal when it was killed
    std::string out;
    std::string err;
};

struct ProcessOptions {
    // NAME=VALUE entries, each in place of an inherited or default NAME; a
    // bare NAME leaves the variable out (see childEnvironment).
    std::vector<std::string> env;
    std::string workDir;
    int timeoutMs = 60000;
    std::string input;  // the standard input's bytes (none: /dev/null)
    // Standard error goes into standard output's pipe, as in `2>&1`: `out`
    // holds both in the order the program wrote them, `err` stays empty.
    bool errorsIntoOutput = false;
};

// The environment a child gets: the inherited one without what decides the
// display, the locale and the runtime's own settings (KORVO_*), then the
// given entries. Unless given, LANG is C.UTF-8 and message boxes are answered
// on stderr with their default button (KORVO_MESSAGE_BOX_ANSWERS=default).
std::vector<std::string> childEnvironment(const std::vector<std::string>& given);

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// The path of a stamped test program built from tests/modules/NAME.c or .asm.
std::string modulePath(const std::string& name);
// A tool or executable of build/bin.
std::string binPath(const std::string& name);
// A fresh empty folder under the system's temporary folder.
std::string makeTempDir();
// The bytes of a file; empty when it cannot be read.
std::string readFile(const std::string& path);
