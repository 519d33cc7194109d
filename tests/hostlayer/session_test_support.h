#pragma once
// What the session tests that run hostile machines (tests/e2e/peers/
// session_hostile.py) have in common: loopback addresses of their own,
// waiting for the files by which a peer says how far it got, reading what it
// printed, this process's peak memory, and the sockets between two of its
// own machines.
#include <arpa/inet.h>
#include <dirent.h>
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

}  // namespace session_test
