#pragma once
// One run of a program as a process, as a user starts it: its wall time and
// peak memory.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "bench/alternating_rounds.h"

extern char** environ;

namespace bench {

struct ProcessRun {
    double seconds = 0;  // 0 when it could not be run or did not exit
    long maxRssKiB = 0;
};

inline ProcessRun runProcessOnce(const char* path) {
    char* argv[] = {const_cast<char*>(path), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0) return {};
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return {};
    return {secondsSince(start), usage.ru_maxrss};
}

}  // namespace bench
