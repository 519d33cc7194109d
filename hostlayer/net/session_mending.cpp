#include "hostlayer/net/session_mending.h"

#include "hostlayer/net/session_state.h"
#include "hostlayer/net/sockets.h"

namespace host::net {

std::unique_ptr<Link> redial(uint32_t localIp, uint32_t ip, int port, uint32_t machine, const std::string& greeting,
                             std::shared_ptr<InboxPool> pool) {
    const int fd = startTcpConnect(localIp, ip, port);
    if (fd < 0) return nullptr;
    auto link = std::make_unique<Link>(fd, ip, std::move(pool));
    link->relinking = machine;
    // An unanswered redial is closed a time-out after its connect.
    link->lastHeard = Link::Clock::now();
    link->queue(wire::frame(wire::Frame::Relink, greeting));
    return link;
}

void BrokenLinks::broke(uint32_t machine, Clock::time_point now) {
    if (has(machine)) return;
    Broken& b = broken_[machine];
    b.reportAt = now + timeout_;
    b.redialAt = now;
}

bool BrokenLinks::mendable(uint32_t machine) const {
    auto it = broken_.find(machine);
    return it == broken_.end() || !it->second.overflowed;
}

bool BrokenLinks::keep(uint32_t machine, const std::string& frame, Clock::time_point now) {
    auto it = broken_.find(machine);
    if (it == broken_.end()) return false;
    Broken& b = it->second;
    if (b.overflowed) return true;
    if (b.kept.size() + frame.size() > kMaxKept) {
        // Something meant for it is lost: the host must decide at once.
        b.overflowed = true;
        b.kept.clear();
        b.kept.shrink_to_fit();
        b.reportAt = now;
        return true;
    }
    b.kept += frame;
    return true;
}

void BrokenLinks::keepForAll(const std::string& frame, Clock::time_point now) {
    for (auto& [machine, b] : broken_) keep(machine, frame, now);
}

std::string BrokenLinks::mended(uint32_t machine) {
    auto it = broken_.find(machine);
    if (it == broken_.end()) return {};
    std::string kept = std::move(it->second.kept);
    broken_.erase(it);
    return kept;
}

std::vector<uint32_t> BrokenLinks::redialsDue(uint32_t self, Clock::time_point now) {
    std::vector<uint32_t> due;
    for (auto& [machine, b] : broken_) {
        if (machine >= self || b.overflowed || now < b.redialAt) continue;
        b.redialAt = now + timeout_ / 8;
        due.push_back(machine);
    }
    return due;
}

std::vector<uint32_t> BrokenLinks::reportsDue(Clock::time_point now) {
    std::vector<uint32_t> due;
    for (auto& [machine, b] : broken_) {
        if (now < b.reportAt) continue;
        b.reportAt = now + timeout_;
        due.push_back(machine);
    }
    return due;
}

void Succession::followed(uint32_t machine) {
    if (!checking_) {
        heard_.insert(machine);
    } else if (waiting_.erase(machine)) {
        followedOnce_ = true;
    }
}

void Succession::dropped(uint32_t machine) {
    if (checking_ && waiting_.erase(machine)) droppedOne_ = true;
}

void Succession::start(std::set<uint32_t> known, Clock::time_point until) {
    followedOnce_ = droppedOne_ = false;
    for (uint32_t machine : heard_) followedOnce_ |= known.erase(machine) > 0;
    heard_.clear();
    waiting_ = std::move(known);
    until_ = until;
    checking_ = true;
}

std::optional<Succession::Outcome> Succession::settle(Clock::time_point now, uint32_t self,
                                                      const std::function<bool(uint32_t)>& linked) {
    if (!checking_ || now < until_) return std::nullopt;
    checking_ = false;
    Outcome outcome;
    outcome.split = droppedOne_ && !followedOnce_;
    for (uint32_t machine : waiting_) {
        if (!linked(machine) || machine < self) outcome.split = true;
        else outcome.unfollowing.push_back(machine);
    }
    if (outcome.split) outcome.unfollowing.clear();
    return outcome;
}

bool Session::State::takeRelink(Link& link, uint32_t machine, const MachineSecret& shown) {
    // The later joiner redials the earlier one, from the address it joined
    // from. A link to the host is never mended, unless it broke while both
    // were members and this machine took over since.
    auto it = members.find(machine);
    if (it == members.end() || !greetingProves(it->second.ip, it->second.secret, link.peerIp, shown) || machine < self)
        return false;
    if (brokenLinks.has(machine) ? !brokenLinks.mendable(machine) : hostMachine == self || machine == hostMachine)
        return false;
    // This machine may not have noticed yet that the old link broke: the
    // new one replaces it, and what was in flight on it is lost.
    if (Link* old = linkOf(machine)) {
        old->machine = 0;
        old->dead = true;
    }
    wire::Writer w;
    w.u32(self);
    sendTo(link, Frame::RelinkAck, w.data());
    mended(link, machine);
    return true;
}

void Session::State::mended(Link& link, uint32_t machine) {
    link.machine = machine;
    link.relinking = 0;
    link.lastHeard = Clock::now();
    // The first link between the two: this machine's players go first, as
    // in the answer to a greeting.
    if (unlinked.linked(machine)) announceOwnPlayers(link);
    const std::string kept = brokenLinks.mended(machine);
    if (!kept.empty()) link.queue(kept);
}

void Session::State::linkBroke(const Link& gone) {
    const uint32_t machine = gone.machine;
    // Between two members a broken link is mended, or the host decides which
    // of the two leaves. A machine that said Bye or broke the rules, or a
    // link to or from the host, means the machine leaves now.
    if (gone.unmendable || hostMachine == self || machine == hostMachine || !members.count(machine)) {
        dropMachine(machine);
        return;
    }
    brokenLinks.broke(machine, Clock::now());
}

void Session::State::sendToMachine(uint32_t machine, Frame type, const std::string& payload) {
    if (Link* link = linkOf(machine)) sendTo(*link, type, payload);
    else brokenLinks.keep(machine, wire::frame(type, payload), Clock::now());
}

void Session::State::judgeLinkLost(uint32_t reporter, uint32_t lostMachine) {
    // Links to the host are never mended: a member that loses it drops it.
    if (lostMachine == self || !members.count(lostMachine)) return;
    // A machine that the host does not reach either leaves; so does one
    // whose listener the host cannot reach itself (the later joiner redials
    // it, so nobody could link with it); otherwise, and when the host's own
    // link broke, the later joiner of the two.
    if (reporter == self) {
        expel(machineToDrop(reporter, lostMachine));
        return;
    }
    if (!linkOf(lostMachine)) {
        expel(lostMachine);
        return;
    }
    const uint32_t later = machineToDrop(reporter, lostMachine);
    const uint32_t earlier = later == reporter ? lostMachine : reporter;
    auto member = members.find(earlier);
    if (member == members.end()) return;
    using Start = ListenerProbes::Start;
    // A pair whose probe runs is decided once, when the probe ends; one that
    // finds no room is reported again a time-out later.
    switch (listenerProbes.start(earlier, later, settings.localAddress, member->second.ip,
                                 member->second.port, Clock::now())) {
        case Start::Running:
        case Start::Full:
            return;
        case Start::Failed:
            expel(later);
            return;
    }
}

void Session::State::settleProbes(Clock::time_point now) {
    for (const ListenerProbes::Verdict& v : listenerProbes.settled(now)) {
        if (!v.reached) {
            expel(v.earlier);
            continue;
        }
        for (uint32_t later : v.later) expel(later);
        if (lost) return;
    }
}

void Session::State::expel(uint32_t machine) {
    if (machine == self) {
        loseSession();
        return;
    }
    if (!members.count(machine)) return;
    wire::Writer w;
    w.u32(machine);
    // It hears that it left, so that its program learns the session is lost;
    // its link closes once that has gone.
    if (Link* link = linkOf(machine)) {
        sendTo(*link, Frame::MachineLeft, w.data());
        link->machine = 0;
        link->closing = true;
    }
    dropMachine(machine);
}

void Session::State::mendLinks(Clock::time_point now) {
    if (lost) return;
    for (uint32_t machine : brokenLinks.redialsDue(self, now)) {
        bool dialing = false;
        for (auto& l : links) dialing |= !l->dead && l->relinking == machine;
        auto it = members.find(machine);
        if (dialing || it == members.end()) continue;
        wire::Writer relink;
        relink.id(instance).u32(self);
        if (it->second.secret != kNoSecret) writeSecret(relink, it->second.secret);
        if (auto link = redial(settings.localAddress, it->second.ip, it->second.port, machine, relink.data(), inboxes))
            links.push_back(std::move(link));
    }
    if (hostMachine == self) settleProbes(now);
    for (uint32_t machine : brokenLinks.reportsDue(now)) {
        if (hostMachine == self) {
            judgeLinkLost(self, machine);
        } else if (Link* host = linkOf(hostMachine)) {
            wire::Writer w;
            w.u32(machine);
            sendTo(*host, Frame::LinkLost, w.data());
        }
        if (lost) return;
    }
    if (auto outcome = succession.settle(now, self, [&](uint32_t machine) { return linkOf(machine) != nullptr; })) {
        if (outcome->split) loseSession();
        for (uint32_t machine : outcome->unfollowing) expel(machine);
    }
}

}  // namespace host::net
