#pragma once
// The host's own look at a member's listening port, before it decides which
// of two members leaves when the link between them cannot be made: the
// higher number redials the lower, so a member whose listener takes no
// connections would otherwise stay, and every machine that must redial it
// would be dropped in its place.
#include <chrono>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace host::net {

class ListenerProbes {
public:
    using Clock = std::chrono::steady_clock;
    // Probes running at once; a report that finds no room comes again a
    // time-out later, so none is lost.
    static constexpr size_t kMaxRunning = 16;

    explicit ListenerProbes(Clock::duration deadline) : deadline_(deadline) {}
    ~ListenerProbes();
    ListenerProbes(const ListenerProbes&) = delete;
    ListenerProbes& operator=(const ListenerProbes&) = delete;

    enum class Start { Running, Full, Failed };
    // Starts a connect from `localIp` to `redialed`'s listener at ip:port to
    // settle its pair with `later`, or adds the pair to the probe already
    // running for it. Running: the pair waits for the verdict (it may have
    // waited already). Full: no room now. Failed: this machine could not
    // open a socket, which tells nothing of the listener.
    Start start(uint32_t redialed, uint32_t later, uint32_t localIp, uint32_t ip, int port, Clock::time_point now);

    struct Verdict {
        uint32_t redialed;
        bool reached;                 // the listener took the connection in time
        std::vector<uint32_t> later;  // the pairs it settles
    };
    // The probes that ended by `now`, each once; their sockets are closed.
    std::vector<Verdict> settled(Clock::time_point now);
    // The machine left: no verdict names it any more.
    void forget(uint32_t machine);

private:
    struct Probe {
        int fd = -1;  // -1: refused at once
        Clock::time_point until;
        std::set<uint32_t> later;
    };
    Clock::duration deadline_;
    std::map<uint32_t, Probe> probes_;
};

}  // namespace host::net
