#pragma once
// posix_spawn that makes sure the child reached exec.
//
// Under user-mode emulation a spawn is a fork of the whole emulator, and a
// fork taken while another thread of the test holds one of the emulator's
// own locks leaves a child that waits forever before it ever runs the
// program. Spawns here are serialised, each waits until its child has
// exec'd (or died), and a child stuck short of exec is killed and spawned
// again.
#include <spawn.h>
#include <sys/types.h>

// Returns 0 and the child's pid, or an errno value as posix_spawn does.
int checkedSpawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions, char* const argv[],
                 char* const envp[]);
