/*
 * Runs TCP connects to members' listening ports, at most one per redialed machine, and turns each
 * into a verdict for the pairs waiting on it. A pair joins a running connect or opens one; a later
 * poll, which does not wait, collects those that ended and removes them. Each entry owns its
 * socket, so whatever removes an entry closes the socket first.
 */
#include "hostlayer/net/session_listener_probe.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "hostlayer/net/sockets.h"

namespace host::net {

ListenerProbes::~ListenerProbes() {
    for (auto& [machine, p] : probes_) {
        if (p.fd >= 0) closeSocket(p.fd, true);
    }
}

ListenerProbes::Start ListenerProbes::start(uint32_t redialed, uint32_t later, uint32_t localIp, uint32_t ip, int port,
                                            Clock::time_point now) {
    // Looked up before the bound, so a pair can still join when full. Reports of 5 and then 7
    // against 2 share one connect, and the first deadline stands.
    if (auto it = probes_.find(redialed); it != probes_.end()) {
        it->second.later.insert(later);
        return Start::Running;
    }
    if (probes_.size() >= kMaxRunning) return Start::Full;
    // Cleared so that a failure that sets no errno is not judged by an older one.
    errno = 0;
    const int fd = startTcpConnect(localIp, ip, port);
    if (fd < 0 && !listenerMissing(errno)) return Start::Failed;
    Probe& p = probes_[redialed];
    p.fd = fd;
    p.until = now + deadline_;
    p.later.insert(later);
    return Start::Running;
}

std::vector<ListenerProbes::Verdict> ListenerProbes::settled(Clock::time_point now) {
    std::vector<Verdict> verdicts;
    for (auto it = probes_.begin(); it != probes_.end();) {
        Probe& p = it->second;
        // Without a socket the connect was refused at once, so the verdict is not reached. Past
        // the deadline the socket is still polled once, and a finished connect counts.
        bool done = p.fd < 0 || now >= p.until;
        bool reached = false;
        if (p.fd >= 0) {
            pollfd w{p.fd, POLLOUT, 0};
            if (::poll(&w, 1, 0) == 1) {
                // Writable or failed: the connect is over either way.
                int error = 0;
                socklen_t len = sizeof error;
                if (::getsockopt(p.fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
                reached = !listenerMissing(error);
                done = true;
            }
            // Nothing is said on it: the connection only shows the listener
            // takes connections, and closes at once.
            if (done) closeSocket(p.fd, true);
        }
        if (!done) {
            ++it;
            continue;
        }
        verdicts.push_back({it->first, reached, {p.later.begin(), p.later.end()}});
        it = probes_.erase(it);
    }
    return verdicts;
}

void ListenerProbes::forget(uint32_t machine) {
    if (auto it = probes_.find(machine); it != probes_.end()) {
        if (it->second.fd >= 0) closeSocket(it->second.fd, true);
        probes_.erase(it);
    }
    // A probe that settles no pair any more ends unheard.
    for (auto it = probes_.begin(); it != probes_.end();) {
        // With 5 and 7 waiting, 7 leaving keeps the probe running for 5.
        it->second.later.erase(machine);
        if (!it->second.later.empty()) {
            ++it;
            continue;
        }
        if (it->second.fd >= 0) closeSocket(it->second.fd, true);
        it = probes_.erase(it);
    }
}

}  // namespace host::net
