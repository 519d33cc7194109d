#pragma once
// What the session benchmarks share: the settings of a game of four machines
// on loopback addresses of their own, a machine of it in this process, and
// giving up when the game comes apart (which voids the figures).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hostlayer/net/session.h"
#include "hostlayer/net/session_finder.h"

namespace bench {

// Nothing a benchmark waits for should take this long; past it, it gives up.
constexpr auto kGiveUp = std::chrono::seconds(60);
constexpr const char* kGameName = "Bench";

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "net_session_bench: %s\n", what);
    std::exit(1);
}

// A UDP port free on `ip` just now, for the host's search answers.
inline int freeUdpPort(uint32_t ip) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(ip);
    socklen_t n = sizeof at;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &n) == 0)
        port = ntohs(at.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
}

// The four machines' settings, the host's first: 127.77.x.1 to .4, x from
// the process id so that two runs at once stay apart.
inline std::vector<host::net::SessionSettings> fourMachines() {
    const uint32_t base = 127u << 24 | 77u << 16 | static_cast<uint32_t>(getpid() % 250 + 1) << 8;
    std::vector<host::net::SessionSettings> settings(4);
    for (int i = 0; i < 4; ++i) {
        settings[i].localAddress = base | static_cast<uint32_t>(i + 1);
        settings[i].peerTimeoutMs = 4000;
    }
    const int port = freeUdpPort(settings[0].localAddress);
    if (!port) fail("no free UDP port on the host's address");
    for (auto& s : settings) s.enumerationPort = port;
    return settings;
}

struct Machine {
    std::unique_ptr<host::net::Session> session;
    uint32_t player = 0;
};

// Joins the game at `hostAddress` with a player named `name`.
inline Machine joinGame(const host::net::SessionSettings& settings, uint32_t hostAddress, const std::string& name) {
    const auto found = host::net::findSessionNamed(settings, {hostAddress}, kGameName, 2000);
    if (!found) fail("the session was not found");
    Machine m;
    m.session = host::net::Session::join(*found, settings);
    if (!m.session) fail("cannot join");
    m.player = m.session->createPlayer(name);
    if (!m.player) fail("a machine got no player id");
    return m;
}

}  // namespace bench
