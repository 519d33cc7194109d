#pragma once
// Helpers of the stream, file, bank and socket tests: test programs run as
// processes in a folder of their own, or in this process with a debugger so
// that the debug-only checks run.
#include <string>
#include <vector>

#include "tests/support/process_runner.h"
#include "tests/support/test_debugger.h"

namespace io_test {

// Runs the stamped program NAME in `dir`.
ProcessResult runIn(const std::string& dir, const std::string& name, int timeoutMs = 60000);

// Links build/modules/NAME.kbm into this process and runs it in `dir` with
// the debug flag set; the debugger's record comes back.
struct DebugRun {
    std::vector<std::string> log;
    std::vector<RecordingDebugger::Message> messages;
    // The first serious message, empty when there was none.
    std::string error() const;
};
DebugRun runDebug(const std::string& dir, const std::string& name);

// The lines of the report.txt a program wrote, each "label=value".
std::vector<std::string> readReport(const std::string& dir);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace io_test
