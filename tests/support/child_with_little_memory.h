#pragma once
// Runs test code in a forked child, and leaves that child little address
// space, so that an allocation or a thread that needs more cannot be had.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// The exit status of `body` run in a child process; 99 when an exception
// left it, which would have ended a program.
inline int inChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            _exit(body());
        } catch (...) {
            _exit(99);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Takes the whole free address space with reservations that have no memory
// behind them, then gives `bytes` (a power of two of at least 64 KB) of it
// back in one piece: nothing larger can be allocated after. (An
// address-space limit would not do: under user-mode emulation the emulator
// holds the whole space from the start.)
inline void leaveOnly(size_t bytes) {
    std::vector<std::pair<void*, size_t>> taken;
    taken.reserve(1 << 16);
    for (size_t chunk = bytes; chunk >= 65536; chunk /= 2)
        for (void* p; taken.size() < taken.capacity() &&
                      (p = mmap(nullptr, chunk, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) !=
                          MAP_FAILED;)
            taken.emplace_back(p, chunk);
    if (!taken.empty()) munmap(taken.front().first, taken.front().second);
}
