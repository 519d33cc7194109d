#pragma once
// Starts the net_peer test program (tests/modules/net_peer.c) in a folder of
// its own, which holds its params.txt, with the session's settings in its
// environment.
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/checked_spawn.h"
#include "tests/support/process_runner.h"

// Its input is /dev/null, and its errors go to `errorFile` when one is
// named. The process id, or -1 when it did not start.
inline pid_t spawnNetPeer(const std::string& dir, const std::string& address, int port, int timeoutMs,
                          const std::string& errorFile = {}) {
    std::vector<std::string> env =
        childEnvironment({"KORVO_NET_ADDRESS=" + address, "KORVO_NET_PORT=" + std::to_string(port),
                          "KORVO_NET_TIMEOUT_MS=" + std::to_string(timeoutMs)});
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = modulePath("net_peer");
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (checkedSpawn(&pid, argv[0], &actions, argv, envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}
