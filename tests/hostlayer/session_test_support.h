#pragma once
// What the session tests that run hostile machines (tests/e2e/peers/
// session_hostile.py) have in common: loopback addresses of their own,
// waiting for the files by which a peer says how far it got, reading what it
// printed, this process's peak memory, a machine's listener taken away, and
// the sockets between two of its own machines.
#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hostlayer/net/session_settings.h"
#include "tests/support/process_runner.h"

namespace session_test {

// Settings for `machine` of a test: a loopback address and search port that
// no other test process uses at the same time. `spread` and `step` keep the
// ranges of different test files apart.
inline host::net::SessionSettings settingsFor(int test, int machine, int spread, int step, int timeoutMs) {
    host::net::SessionSettings s;
    const int pid = static_cast<int>(getpid());
    s.localAddress = 127u << 24 | static_cast<uint32_t>(30 + pid % 200) << 16 |
                     static_cast<uint32_t>((pid / 200 + spread + test * step) % 250 + 1) << 8 |
                     static_cast<uint32_t>(machine);
    s.enumerationPort = 20000 + (pid + spread + test) % 20000;
    s.peerTimeoutMs = timeoutMs;
    return s;
}

inline std::string dotted(uint32_t ip) {
    return std::to_string(ip >> 24) + "." + std::to_string(ip >> 16 & 255) + "." + std::to_string(ip >> 8 & 255) +
           "." + std::to_string(ip & 255);
}

inline bool exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

inline bool waitForFile(const std::string& path, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!exists(path)) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The name=value lines a peer printed.
inline std::map<std::string, std::string> results(const std::string& out) {
    std::map<std::string, std::string> found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) found[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return found;
}

// The most memory this process has held so far, in KiB.
inline long peakKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return 0;
}

inline bool addressesOf(int fd, sockaddr_in& local, sockaddr_in& peer) {
    socklen_t n = sizeof local;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &n) != 0 || local.sin_family != AF_INET) return false;
    n = sizeof peer;
    return ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &n) == 0;
}

// This process's TCP sockets that run from `localIp` to `peerIp`.
inline std::vector<int> socketsBetween(uint32_t localIp, uint32_t peerIp) {
    std::vector<int> found;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return found;
    while (dirent* e = ::readdir(dir)) {
        const int fd = std::atoi(e->d_name);
        sockaddr_in local{}, peer{};
        if (e->d_name[0] == '.' || fd == ::dirfd(dir) || !addressesOf(fd, local, peer)) continue;
        if (ntohl(local.sin_addr.s_addr) == localIp && ntohl(peer.sin_addr.s_addr) == peerIp) found.push_back(fd);
    }
    ::closedir(dir);
    return found;
}

// Starts the peer tests/e2e/peers/SCRIPT against the host with `settings`:
// the script gets the host's address and search port, then `args`.
inline std::future<ProcessResult> startPeer(const std::string& script, const host::net::SessionSettings& settings,
                                            const std::vector<std::string>& args, int timeoutMs) {
    std::vector<std::string> argv = {"/usr/bin/python3", KORVO_SOURCE_DIR "/tests/e2e/peers/" + script,
                                     dotted(settings.localAddress), std::to_string(settings.enumerationPort)};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::async(std::launch::async, [argv, timeoutMs] {
        ProcessOptions options;
        options.timeoutMs = timeoutMs;
        return runProcess(argv, options);
    });
}

// The listening socket bound to `ip`, and its port.
inline int listenerOn(uint32_t ip, int& port) {
    DIR* dir = ::opendir("/proc/self/fd");
    int found = -1;
    while (dir && found < 0) {
        dirent* e = ::readdir(dir);
        if (!e) break;
        const int fd = std::atoi(e->d_name);
        int listening = 0, type = 0;
        socklen_t n = sizeof listening;
        sockaddr_in local{};
        socklen_t ln = sizeof local;
        if (e->d_name[0] == '.' || ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &n) != 0 || !listening)
            continue;
        n = sizeof type;
        if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &n) != 0 || type != SOCK_STREAM ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ln) != 0 || ntohl(local.sin_addr.s_addr) != ip)
            continue;
        port = ntohs(local.sin_port);
        found = fd;
    }
    if (dir) ::closedir(dir);
    return found;
}

// Whether nothing takes a connection at ip:port.
inline bool refused(uint32_t ip, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(ip);
    to.sin_port = htons(static_cast<uint16_t>(port));
    const bool no = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0;
    ::close(fd);
    return no;
}

// A machine's listener taken away under its session, and given back: the
// session keeps polling the same descriptor, which meanwhile is an idle pipe.
class ClosedListener {
public:
    ClosedListener(uint32_t ip, int waitMs) : ip_(ip) {
        fd_ = listenerOn(ip, port_);
        EXPECT_GE(fd_, 0);
        if (fd_ < 0 || ::pipe(pipe_) != 0) return;
        ::dup2(pipe_[0], fd_);
        // The session's poll may hold the old socket a little longer.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (!refused(ip_, port_) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~ClosedListener() {
        if (pipe_[0] >= 0) ::close(pipe_[0]);
        if (pipe_[1] >= 0) ::close(pipe_[1]);
    }
    // A new listener on the same address and port, in the old one's place.
    void reopen() {
        // Non-blocking, as the session keeps its own.
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const int on = 1;
        ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(ip_);
        at.sin_port = htons(static_cast<uint16_t>(port_));
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        ASSERT_EQ(::listen(s, 16), 0);
        ::dup2(s, fd_);
        ::close(s);
    }

private:
    uint32_t ip_;
    int fd_ = -1;
    int port_ = 0;
    int pipe_[2] = {-1, -1};
};

}  // namespace session_test
