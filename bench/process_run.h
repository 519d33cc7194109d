#pragma once
// One run of a program as a process, as a user starts it: the time until it
// writes its first byte to its standard output, the time until it exits, and
// its peak memory.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "bench/alternating_rounds.h"

extern char** environ;

namespace bench {

struct ProcessRun {
    double firstByteSeconds = 0;  // 0 when it wrote nothing
    double seconds = 0;           // 0 when it could not be run or did not exit
    long maxRssKiB = 0;
};

// Runs `argv` (null-terminated) with its standard output on a pipe.
inline ProcessRun runProcessOnce(const std::vector<const char*>& argv) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    const int spawned =
        posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return {};
    }
    ProcessRun run;
    char byte;
    if (read(out[0], &byte, 1) == 1) run.firstByteSeconds = secondsSince(start);
    char rest[256];
    while (read(out[0], rest, sizeof rest) > 0) {
    }
    close(out[0]);
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return {};
    run.seconds = secondsSince(start);
    run.maxRssKiB = usage.ru_maxrss;
    return run;
}

inline ProcessRun runProcessOnce(const char* path) {
    return runProcessOnce({path, nullptr});
}

}  // namespace bench
