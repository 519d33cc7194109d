#include "tests/support/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>

#include "tests/support/checked_spawn.h"

extern char** environ;

namespace {

std::string_view nameOf(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

// Inherited variables that would change what a program shows or where it
// shows it: the test gives them when it needs them.
bool leftOut(std::string_view name) {
    for (std::string_view prefix : {"KORVO_", "LC_", "SDL_"})
        if (name.substr(0, prefix.size()) == prefix) return true;
    for (std::string_view exact : {"DISPLAY", "WAYLAND_DISPLAY", "LANG", "LANGUAGE"})
        if (name == exact) return true;
    return false;
}

// What a program gets unless the test gives something else: no desktop, the
// plain locale, and message boxes answered with their default button on
// stderr, as without a desktop, so that none waits on a display for an
// answer that never comes.
const std::vector<std::string> kDefaults = {"LANG=C.UTF-8", "KORVO_MESSAGE_BOX_ANSWERS=default"};

}  // namespace

std::vector<std::string> childEnvironment(const std::vector<std::string>& given) {
    // A variable the test gives replaces the inherited one: with both in the
    // list, getenv would find whichever comes first.
    auto givenHas = [&](std::string_view name) {
        return std::any_of(given.begin(), given.end(), [&](const std::string& g) { return nameOf(g) == name; });
    };
    std::vector<std::string> result;
    for (char** e = environ; *e; ++e) {
        const std::string_view name = nameOf(*e);
        if (!leftOut(name) && !givenHas(name)) result.push_back(*e);
    }
    for (const std::string& d : kDefaults)
        if (!givenHas(nameOf(d))) result.push_back(d);
    for (const std::string& e : given)
        if (e.find('=') != std::string::npos) result.push_back(e);
    return result;
}

ProcessResult runProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
    ProcessResult result;
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, options.errorsIntoOutput ? outPipe[1] : errPipe[1], 2);
    std::string inputPath = "/dev/null";
    if (!options.input.empty()) {
        char name[] = "/tmp/korvo-input-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) {
            inputPath = name;
            if (write(fd, options.input.data(), options.input.size()) < 0) inputPath = "/dev/null";
            close(fd);
        }
    }
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDONLY, 0);
    if (!options.workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workDir.c_str());

    std::vector<std::string> envStrings = childEnvironment(options.env);
    std::vector<char*> envp, args;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (std::string& a : argCopy) args.push_back(a.data());
    args.push_back(nullptr);

    pid_t pid;
    int rc = checkedSpawn(&pid, args[0], &actions, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        result.err = std::string("spawn failed: ") + std::strerror(rc);
        return result;
    }

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(options.timeoutMs);
    // What the program left behind (a helper process of its own) may hold
    // its output open: once it has ended, its output is read for a moment more.
    constexpr auto kOutputAfterExit = std::chrono::seconds(2);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    bool killed = false, ended = false;
    int status = 0;
    Clock::time_point endedAt;
    while (open > 0) {
        if (!ended && waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            endedAt = Clock::now();
        }
        if (ended && Clock::now() - endedAt > kOutputAfterExit) break;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 && !killed && !ended) {
            kill(pid, SIGKILL);
            killed = true;
        }
        const int wait = killed || ended ? 100 : static_cast<int>(std::min<long long>(left.count(), 200));
        if (poll(fds, 2, wait) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buf, n);
            }
        }
    }
    for (pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    if (!ended) waitpid(pid, &status, 0);
    if (inputPath != "/dev/null") unlink(inputPath.c_str());
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

std::string modulePath(const std::string& name) {
    return std::string(KORVO_MODULE_DIR) + "/" + name;
}

std::string binPath(const std::string& name) {
    return std::string(KORVO_BIN_DIR) + "/" + name;
}

namespace {

// The folders a test made, removed with what is in them when the test's
// process ends, so that thousands of runs do not fill the temporary folder.
// A forked child that exits leaves them to its parent.
struct TempDirs {
    std::mutex mutex;  // tests make folders from several threads
    std::vector<std::string> made;
    pid_t owner = getpid();
    ~TempDirs() {
        if (getpid() != owner) return;
        for (const std::string& dir : made) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }
};

TempDirs& tempDirs() {
    static TempDirs dirs;
    return dirs;
}

}  // namespace

std::string makeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/korvo-test-XXXXXX";
    char* dir = mkdtemp(templ.data());
    if (!dir) return std::string();
    TempDirs& dirs = tempDirs();
    std::lock_guard lock(dirs.mutex);
    dirs.made.push_back(dir);
    return dir;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
