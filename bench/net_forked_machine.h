#pragma once
// A machine of the benchmark's game in a process of its own, so that it can
// die as a killed program does (the system closes its sockets, nothing is
// said) or be held back as a stopped one is. Its program takes every event
// as it comes, busy-polling like the rest of the benchmark. Made before the
// process that forks it has threads of its own.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "bench/net_session_game.h"

namespace bench {

class ForkedMachine {
public:
    // Hosts the game when `hostAddress` is 0, else joins the game there
    // once told to (join()).
    ForkedMachine(const host::net::SessionSettings& settings, uint32_t hostAddress) {
        int go[2], ready[2];
        if (::pipe(go) != 0 || ::pipe(ready) != 0) fail("no pipe for a forked machine");
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ < 0) fail("cannot fork a machine");
        if (pid_ == 0) {
            ::close(go[1]);
            ::close(ready[0]);
            // Gone with the benchmark, whatever ends it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(1);
            play(settings, hostAddress, go[0], ready[1]);
        }
        ::close(go[0]);
        ::close(ready[1]);
        go_ = go[1];
        ready_ = ready[0];
    }
    ~ForkedMachine() {
        kill();
        ::close(go_);
        ::close(ready_);
    }
    ForkedMachine(const ForkedMachine&) = delete;
    ForkedMachine& operator=(const ForkedMachine&) = delete;

    void join() {
        if (::write(go_, "j", 1) != 1) fail("a forked machine is gone");
    }
    // Returns once the machine has its player.
    void awaitPlayer() {
        pollfd p{ready_, POLLIN, 0};
        char b;
        const int ms = static_cast<int>(std::chrono::milliseconds(kGiveUp).count());
        if (::poll(&p, 1, ms) != 1 || ::read(ready_, &b, 1) != 1) fail("a forked machine did not get into the game");
    }
    // Returns once every thread of it has stopped.
    void stop() {
        int status = 0;
        if (::kill(pid_, SIGSTOP) != 0 || ::waitpid(pid_, &status, WUNTRACED) != pid_ || !WIFSTOPPED(status))
            fail("a forked machine did not stop");
    }
    void resume() { ::kill(pid_, SIGCONT); }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    [[noreturn]] static void play(const host::net::SessionSettings& settings, uint32_t hostAddress, int go, int ready) {
        std::unique_ptr<host::net::Session> session;
        if (!hostAddress) {
            session = host::net::Session::host(kGameName, settings);
        } else {
            char b;
            if (::read(go, &b, 1) != 1) ::_exit(1);
            const auto found = host::net::findSessionNamed(settings, {hostAddress}, kGameName, 2000);
            if (found) session = host::net::Session::join(*found, settings);
        }
        if (!session || !session->createPlayer("forked")) ::_exit(1);
        if (::write(ready, "r", 1) != 1) ::_exit(1);
        for (;;) {
            if (!session->poll()) std::this_thread::yield();
        }
    }

    pid_t pid_ = -1;
    int go_ = -1;
    int ready_ = -1;
};

}  // namespace bench
