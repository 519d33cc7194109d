/*
 * Starts a test program by its module name and waits for its result, with a helper that splits the
 * captured output into lines for comparison.
 */
#pragma once
// Runs a Launcher test program (tests/launcher_modules/NAME.c stamped into
// build/bin/launcher) as a process.
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/free_port.h"
#include "tests/support/process_runner.h"

inline ProcessResult runLauncherProgram(const std::string& name, const std::vector<std::string>& args = {},
                                        const ProcessOptions& options = {}) {
    std::vector<std::string> argv{modulePath(name)};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProcess(argv, options);
}

// Splits at LF only, so a CR before it stays on the line; a final LF adds no empty last line.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

