// A stamped program shows under its own name (ps, top and pgrep read
// /proc/<pid>/comm), also where it runs under an emulator.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/process_runner.h"

// Runs a copy of a small program under a name chosen here and, once its ready file appears,
// compares the kernel's comm entry for that process with the name.
extern char** environ;

namespace {

TEST(ProcessName, IsTheProgramsName) {
    const std::string dir = makeTempDir();
    // Nine characters, so the name fits whole in comm, which Linux cuts to 15.
    std::string program = dir + "/my game-1";
    std::filesystem::copy_file(modulePath("named_wait"), program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::string ready = dir + "/ready";

    std::vector<std::string> env = {"KORVO_TEST_READY=" + ready};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("KORVO_TEST_READY=", 0) != 0) env.push_back(*e);
    std::vector<char*> envp;
    // These pointers lead into the strings of env, so env must not change until the spawn is done.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char* argv[] = {program.data(), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string comm = readFile("/proc/" + std::to_string(pid) + "/comm");
    // Killed and reaped before the assertions, because a failing ASSERT_TRUE returns at once and
    // would leave the process running.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(std::filesystem::exists(ready)) << "the program did not start";
    EXPECT_EQ(comm, "my game-1\n");
}

}  // namespace
