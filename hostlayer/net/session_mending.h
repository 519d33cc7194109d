#pragma once
// What keeps a session whole when the connection between two members breaks
// and when a host takes over: the broken links and what waits to go over
// them, and the machines a new host must hear follow it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hostlayer/net/session_link.h"

namespace host::net {

// Links to other members that broke while both machines stay in the session.
// The higher number of the two redials the lower one; meanwhile what this
// machine sends to the other is counted and kept (see LinkLedger), so that
// the mended link sends again what did not arrive. A link not back within
// the time-out is reported to the host, again every time-out until the host
// decides; so is one that cannot be mended whole, at once.
class BrokenLinks {
public:
    using Clock = std::chrono::steady_clock;

    explicit BrokenLinks(Clock::duration timeout) : timeout_(timeout) {}

    // The link to `machine` broke now (a second break keeps the first time).
    void broke(uint32_t machine, Clock::time_point now);
    // The link to `machine` cannot be mended whole: something meant for it,
    // or from it, is lost. It counts as broken, and the host hears at once.
    void lose(uint32_t machine, Clock::time_point now);
    bool has(uint32_t machine) const { return broken_.count(machine) > 0; }
    // Whether the link to `machine` may be taken up again: nothing meant for
    // it was lost meanwhile.
    bool mendable(uint32_t machine) const;
    // The machines whose links are broken.
    std::vector<uint32_t> machines() const;
    // The link is back.
    void mended(uint32_t machine) { broken_.erase(machine); }
    // The machine left.
    void forget(uint32_t machine) { broken_.erase(machine); }
    // The lower numbers among the broken that `self` may redial now: an
    // attempt at most every eighth of a time-out.
    std::vector<uint32_t> redialsDue(uint32_t self, Clock::time_point now);
    // The broken links that the host must hear about now.
    std::vector<uint32_t> reportsDue(Clock::time_point now);

private:
    struct Broken {
        Clock::time_point reportAt;
        Clock::time_point redialAt;
        bool overflowed = false;
    };
    Clock::duration timeout_;
    std::map<uint32_t, Broken> broken_;
};

// Starts a new connection to `machine` at ip:port that greets it with
// Relink (`greeting` is its payload); null when no socket could be opened.
std::unique_ptr<Link> redial(uint32_t localIp, uint32_t ip, int port, uint32_t machine, const std::string& greeting,
                             std::shared_ptr<InboxPool> pool);

// A member whose connection to the host closed or failed (no Bye, no broken
// rule, not silence) cannot tell a host that ended from a connection cut on
// the way. It redials the host before it takes the host for gone: a host
// that is there answers the redial of a machine it dropped with MachineLeft
// naming it, and this machine's session is lost. A host whose listener
// refuses the redial, or that does not answer within the time-out of the
// close, is gone, and its successor takes over.
class HostCheck {
public:
    using Clock = std::chrono::steady_clock;

    explicit HostCheck(Clock::duration timeout) : timeout_(timeout) {}

    void start(uint32_t host, Clock::time_point now);
    // The host being checked; 0 when none is.
    uint32_t host() const { return host_; }
    // Whether to redial it now: at once, then every eighth of a time-out.
    bool redialDue(Clock::time_point now);
    // Nothing listens where the host did: it is gone.
    void refused() { until_ = Clock::time_point::min(); }
    bool expired(Clock::time_point now) const { return host_ && now >= until_; }
    void stop() { host_ = 0; }

private:
    Clock::duration timeout_;
    uint32_t host_ = 0;
    Clock::time_point until_;
    Clock::time_point redialAt_;
};

// The machines a member knew in the session when it took over as host. Each
// must follow the new host, leave of its own accord or be dropped by it for
// everyone within the check's time. One that this machine cannot reach may
// follow another host, and one linked here with a lower number than this
// machine's should have taken over itself: either makes this machine a split
// half. So does a check in which no machine followed while some were
// dropped, since those may well go on together without it. One that stays
// linked and heard but follows no one breaks the rules: it is dropped, and
// the game goes on.
class Succession {
public:
    using Clock = std::chrono::steady_clock;

    void start(std::set<uint32_t> known, Clock::time_point until);
    // The machine follows this host. It may say so before this machine has
    // noticed the old host's end.
    void followed(uint32_t machine);
    // The machine said Bye.
    void left(uint32_t machine) { waiting_.erase(machine); }
    // This machine, as host, dropped it for everyone.
    void dropped(uint32_t machine);

    struct Outcome {
        bool split = false;
        std::vector<uint32_t> unfollowing;  // to drop, when not split
    };
    // Once, when the check's time is over: what became of it. `linked` tells
    // whether this machine still reaches a machine (its link is up and heard);
    // `unread` whether frames of a machine wait here unread (for this
    // machine's program, say): its Follow may be among them, and the check
    // waits for them.
    std::optional<Outcome> settle(Clock::time_point now, uint32_t self, const std::function<bool(uint32_t)>& linked,
                                  const std::function<bool(uint32_t)>& unread);

private:
    std::set<uint32_t> waiting_;
    std::set<uint32_t> heard_;  // followers heard before the check started
    Clock::time_point until_;
    bool checking_ = false;
    bool followedOnce_ = false;
    bool droppedOne_ = false;
};

}  // namespace host::net
