/*
 * Starts test programs and their peers, waits for them with time limits and reads back what they
 * leave in a folder. A test usually makes a folder, puts a port number in it, starts a Peer there,
 * waits for its listener or file, then calls runIn and compares readReport with the expected
 * lines. runDebug takes another path: it links the module into the test process and collects
 * messages through a debugger. The waiting helpers poll every 20 ms against the steady clock, so a
 * change of the system time does not disturb them.
 */
#include "tests/e2e/io_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <fcntl.h>

#include <fstream>
#include <sstream>

#include "hostlayer/base/files.h"
#include "runtime/core/host/main_runtime_interface.h"
#include "shared/host/linker.h"
#include "tests/support/free_port.h"

extern char** environ;

namespace io_test {

ProcessResult runIn(const std::string& dir, const std::string& name, int timeoutMs) {
    ProcessOptions options;
    options.workDir = dir;
    options.timeoutMs = timeoutMs;
    return runProcess({modulePath(name)}, options);
}

std::string DebugRun::error() const {
    for (const auto& m : messages) {
        if (m.serious) return m.text;
    }
    return "";
}

// A missing module or a failed link comes back as a serious message, so error() reports it just as
// it reports an error of the program.
DebugRun runDebug(const std::string& dir, const std::string& name) {
    DebugRun run;
    auto bytes = host::readWholeFile(modulePath(name) + ".kbm");
    if (!bytes) {
        run.messages.push_back({"no module " + name, true});
        return run;
    }
    LinkResult linked = linkModule(*bytes, collectRuntimeSymbols());
    if (linked.status != LinkResult::Status::Linked) {
        run.messages.push_back({"link failed " + linked.missingSymbol, true});
        return run;
    }
    char previous[4096];
    // The working folder belongs to the whole process, so the old one is remembered and restored
    // after the run.
    if (!getcwd(previous, sizeof previous) || chdir(dir.c_str()) != 0) return run;
    RecordingDebugger debugger;
    runtimeGetRuntime()->execute(reinterpret_cast<void (*)()>(linked.code), "", &debugger);
    if (chdir(previous) != 0) run.messages.push_back({"cannot return to " + std::string(previous), true});
    run.log = debugger.log;
    // Appended, not assigned, so that a message about the failed return to the old folder is kept.
    for (const auto& m : debugger.messages) run.messages.push_back(m);
    return run;
}

std::vector<std::string> readReport(const std::string& dir) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(dir + "/report.txt"));
    for (std::string line; std::getline(in, line);) {
        // getline removes only the newline. A line written as "avail=0\r\n" would otherwise keep
        // its carriage return and match no expected text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

}  // namespace

// posix_spawnp wants a null-terminated array of writable strings, hence the copy of argv. The
// pointers lead into that copy, which must not change until the spawn is done.
Peer::Peer(const std::vector<std::string>& argv, const std::string& dir) {
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder in the child only, so the test process stays where it is.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid;
    // If the spawn fails, pid_ stays -1: wait then returns -1 and the destructor does nothing.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
}

Peer::~Peer() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        // Collects the killed child, which would otherwise remain as a zombie until the test
        // process ends.
        waitpid(pid_, nullptr, 0);
    }
}

// The result is also -1 when a signal ended the peer. After a time-out pid_ is kept, so the
// destructor still kills and collects the process.
int Peer::wait(int timeoutMs) {
    if (pid_ <= 0) return -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The process is collected and its number may be given to another one, so the
            // destructor must no longer signal it.
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() > end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string peerScript(const std::string& name) {
    return std::string(KORVO_SOURCE_DIR) + "/tests/e2e/peers/" + name;
}

int freePort() {
    return freeLoopbackPort(SOCK_STREAM);
}

bool waitForListener(int port, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        // Each attempt uses a new socket, since one whose connect failed cannot be relied on for
        // another try. The successful probe is a real connection that the listener sees.
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = loopback(port);
        const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        close(s);
        if (ok) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string waitForFile(const std::string& path, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        std::string text = readFile(path);
        if (!text.empty()) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "";
}

void writeFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps "\r\n" as given, and the temporary stream closes at the end of the
    // statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace io_test
