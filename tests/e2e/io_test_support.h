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

// A peer process (python3, socat) that the test starts and always stops.
class Peer {
public:
    Peer(const std::vector<std::string>& argv, const std::string& dir);
    ~Peer();  // kills the peer if it still runs
    // Waits for the peer to end by itself; its exit code, or -1 when it did
    // not end within the time (it is then killed).
    int wait(int timeoutMs);

private:
    int pid_ = -1;
};

// The script tests/e2e/peers/NAME.
std::string peerScript(const std::string& name);
// A TCP port on 127.0.0.1 that was free a moment ago, from below the range
// the kernel picks from when a socket binds port 0.
int freePort();
// Waits until something listens on 127.0.0.1:port.
bool waitForListener(int port, int timeoutMs);
// Waits until `path` exists and is not empty; its contents.
std::string waitForFile(const std::string& path, int timeoutMs);

using ::readFile;
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace io_test
