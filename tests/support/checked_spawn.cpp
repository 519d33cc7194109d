#include "tests/support/checked_spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>

namespace {

// Long enough for a healthy fork and exec on a starved, emulated machine;
// a stuck child never gets there.
constexpr int kExecWaitMs = 20000;
constexpr int kAttempts = 4;

// True once every copy of the gate's write end is closed: the child has
// exec'd (the gate is close-on-exec) or has died.
bool gateClosed(int readEnd, int waitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{readEnd, POLLIN, 0};
        const int n = poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        char byte;
        if (read(readEnd, &byte, 1) <= 0) return true;
    }
}

}  // namespace

int checkedSpawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions, char* const argv[],
                 char* const envp[]) {
    // One spawn at a time, so that no other child inherits this one's gate.
    static std::mutex spawning;
    std::lock_guard lock(spawning);
    int rc = EAGAIN;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        int gate[2];
        if (pipe2(gate, O_CLOEXEC) != 0) return errno;
        rc = posix_spawn(pid, path, actions, nullptr, argv, envp);
        close(gate[1]);
        if (rc != 0) {
            close(gate[0]);
            return rc;
        }
        const bool reachedExec = gateClosed(gate[0], kExecWaitMs);
        close(gate[0]);
        if (reachedExec) return 0;
        kill(*pid, SIGKILL);
        waitpid(*pid, nullptr, 0);
        rc = EAGAIN;
    }
    return rc;
}
