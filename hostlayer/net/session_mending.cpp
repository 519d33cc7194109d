#include "hostlayer/net/session_mending.h"

#include <algorithm>
#include <cerrno>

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

void BrokenLinks::lose(uint32_t machine, Clock::time_point now) {
    broke(machine, now);
    Broken& b = broken_[machine];
    b.overflowed = true;
    b.reportAt = now;
}

std::vector<uint32_t> BrokenLinks::machines() const {
    std::vector<uint32_t> all;
    for (const auto& [machine, b] : broken_) all.push_back(machine);
    return all;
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

void HostCheck::start(uint32_t host, Clock::time_point now) {
    host_ = host;
    until_ = now + timeout_;
    redialAt_ = now;
}

bool HostCheck::redialDue(Clock::time_point now) {
    if (!host_ || now < redialAt_) return false;
    redialAt_ = now + timeout_ / 8;
    return true;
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
                                                      const std::function<bool(uint32_t)>& linked,
                                                      const std::function<bool(uint32_t)>& unread) {
    if (!checking_ || now < until_) return std::nullopt;
    for (uint32_t machine : waiting_) {
        if (linked(machine) && unread(machine)) return std::nullopt;
    }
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

bool Session::State::takeRelink(Link& link, uint32_t machine, const MachineSecret& shown, uint32_t count) {
    // The higher number redials the lower one, from the address it joined
    // from. A link to the host is never mended, unless it broke while both
    // were members and this machine took over since.
    auto it = members.find(machine);
    // A host answers a machine it no longer holds with that machine's
    // leave: one that lost its link to this host must not take the host for
    // gone. The number is all a stranger learns about.
    if (it == members.end()) return hostMachine == self && answerDropped(link, machine);
    if (!greetingProves(it->second.ip, it->second.secret, link.peerIp, shown)) return false;
    const bool mendable =
        brokenLinks.has(machine) ? brokenLinks.mendable(machine) : hostMachine != self && machine != hostMachine;
    if (mendable && machine > self) return mended(link, machine, count);
    if (hostMachine != self) return false;
    // Its member redials the host: it lost its link here, which is never
    // mended, so it leaves for everyone.
    answerDropped(link, machine);
    expel(machine);
    return true;
}

bool Session::State::answerDropped(Link& link, uint32_t machine) {
    wire::Writer w;
    w.u32(machine);
    sendTo(link, Frame::MachineLeft, w.data());
    link.closing = true;
    return true;
}

bool Session::State::takeRelinkAck(Link& link, uint32_t machine, uint32_t count) {
    return link.relinking && machine == link.relinking && brokenLinks.has(machine) &&
           brokenLinks.mendable(machine) && mended(link, machine, count);
}

bool Session::State::mended(Link& link, uint32_t machine, uint32_t count) {
    std::string again;
    const LinkLedger::Resume resume = ledger.resume(machine, count, again);
    // A count of frames never sent breaks the rules.
    if (resume == LinkLedger::Resume::Bad) return false;
    // This machine may not have noticed yet that the old link broke: the
    // new one replaces it, and what it had not handled from the old one
    // comes again.
    if (Link* old = linkOf(machine)) {
        old->machine = 0;
        old->dead = true;
    }
    if (resume == LinkLedger::Resume::Missing) {
        brokenLinks.lose(machine, Clock::now());
        return false;
    }
    // The redialed machine answers first.
    if (!link.relinking) {
        wire::Writer w;
        w.u32(self).u32(ledger.receivedFrom(machine));
        sendTo(link, Frame::RelinkAck, w.data());
    }
    link.machine = machine;
    link.relinking = 0;
    link.lastHeard = Clock::now();
    unlinked.linked(machine);
    brokenLinks.mended(machine);
    // Each side first tells its players, as in the answer to a greeting:
    // the two may never have been linked, or one may have given up on the
    // other's answer. What it says again below may announce some of them
    // too; those are known by then.
    link.expectsPlayers = true;
    sendTo(link, Frame::HelloAck, playersOf(self));
    // Counted when first sent: what the other machine lacks, in order.
    if (!again.empty()) link.queue(again);
    return true;
}

void Session::State::linkBroke(const Link& gone) {
    const uint32_t machine = gone.machine;
    // Between two members a broken link is mended, or the host decides which
    // of the two leaves. A machine that said Bye or broke the rules, or a
    // link to or from the host, means the machine leaves now.
    // A member whose link to the host closed checks that the host is gone
    // before it follows another (see HostCheck).
    if (machine == hostMachine && hostMachine != self && !gone.unmendable && !gone.fellSilent) {
        hostCheck.start(machine, Clock::now());
        return;
    }
    if (gone.unmendable || hostMachine == self || machine == hostMachine || !members.count(machine)) {
        dropMachine(machine);
        return;
    }
    brokenLinks.broke(machine, Clock::now());
}

bool Session::State::keeping(uint32_t machine) const {
    // Links to and from the host are never mended, unless they broke before
    // it took over.
    if (brokenLinks.has(machine)) return brokenLinks.mendable(machine);
    return hostMachine != self && machine != hostMachine;
}

bool Session::State::count(uint32_t machine, const std::string& frame) {
    if (ledger.sent(machine, frame, keeping(machine))) return true;
    // The other machine leaves more unacknowledged than may be kept: its
    // link could not be mended whole, and the host decides at once.
    if (Link* link = linkOf(machine)) {
        link->machine = 0;
        link->dead = true;
    }
    brokenLinks.lose(machine, Clock::now());
    return false;
}

bool Session::State::keepFor(uint32_t machine, const std::string& frame) {
    // What a broken link's machine is sent meanwhile waits in the ledger,
    // within its bound: the mended link sends it.
    if (!brokenLinks.has(machine)) return false;
    count(machine, frame);
    return true;
}

bool Session::State::sendToMachine(uint32_t machine, Frame type, const std::string& payload) {
    if (Link* link = linkOf(machine)) {
        sendTo(*link, type, payload);
        return true;
    }
    return keepFor(machine, wire::frame(type, payload));
}

void Session::State::sendAcks(bool beat) {
    // Every heartbeat says how many frames of the other machine this one
    // handled, and so does an extra one after much has arrived, or to the
    // host once a leave it told of was handled.
    for (auto& l : links) {
        const bool leaveToTell = leaveHandled && l->machine == hostMachine;
        if (l->dead || !l->machine || !(beat || leaveToTell || ledger.ackDue(l->machine))) continue;
        wire::Writer w;
        w.u32(ledger.acknowledge(l->machine));
        sendTo(*l, Frame::Heartbeat, w.data());
    }
    leaveHandled = false;
}

void Session::State::judgeLinkLost(uint32_t reporter, uint32_t lostMachine) {
    // Links to the host are never mended: a member that loses it drops it.
    if (lostMachine == self || !members.count(lostMachine)) return;
    // A machine that the host does not reach either leaves; so does one
    // whose listener the host cannot reach itself (the higher number redials
    // the lower, so nobody could link with it); otherwise, and when the
    // host's own link broke, the later joiner of the two.
    const uint32_t later = laterJoiner(reporter, lostMachine);
    if (reporter == self) {
        expel(later);
        return;
    }
    if (!linkOf(lostMachine)) {
        expel(lostMachine);
        return;
    }
    const uint32_t redialed = std::min(reporter, lostMachine);
    auto member = members.find(redialed);
    if (member == members.end()) return;
    if (redialed == later) {
        expel(later);
        return;
    }
    using Start = ListenerProbes::Start;
    // A pair whose probe runs is decided once, when the probe ends; one that
    // finds no room is reported again a time-out later.
    switch (listenerProbes.start(redialed, later, settings.localAddress, member->second.ip,
                                 member->second.port, Clock::now())) {
        case Start::Running:
        case Start::Full:
            return;
        case Start::Failed:
            expel(later);
            return;
    }
}

uint32_t Session::State::laterJoiner(uint32_t a, uint32_t b) const {
    // A newcomer may get the number of a machine that left, lower than
    // those of machines that were in before it: the order of joins decides,
    // so that a newcomer that never links cannot have them dropped.
    auto order = [&](uint32_t machine) {
        auto it = members.find(machine);
        return std::pair(it == members.end() ? 0 : it->second.joined, machine);
    };
    return order(a) > order(b) ? a : b;
}

void Session::State::settleProbes(Clock::time_point now) {
    for (const ListenerProbes::Verdict& v : listenerProbes.settled(now)) {
        if (!v.reached) {
            expel(v.redialed);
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

bool Session::State::redialMachine(uint32_t machine) {
    for (auto& l : links) {
        if (!l->dead && l->relinking == machine) return true;
    }
    auto it = members.find(machine);
    if (it == members.end()) return false;
    wire::Writer relink;
    relink.id(instance).u32(self);
    if (it->second.secret != kNoSecret) writeSecret(relink, it->second.secret);
    relink.u32(ledger.receivedFrom(machine));
    errno = 0;
    auto link = redial(settings.localAddress, it->second.ip, it->second.port, machine, relink.data(), inboxes);
    if (!link) return !listenerMissing(errno);
    links.push_back(std::move(link));
    return true;
}

void Session::State::checkHost(Clock::time_point now) {
    const uint32_t host = hostCheck.host();
    if (!host) return;
    // Settled otherwise meanwhile: the link is back, or the host's successor
    // told of its end.
    if (host != hostMachine || !members.count(host) || linkOf(host)) {
        hostCheck.stop();
        return;
    }
    if (hostCheck.redialDue(now) && !redialMachine(host)) hostCheck.refused();
    if (!hostCheck.expired(now)) return;
    hostCheck.stop();
    dropMachine(host);
}

void Session::State::mendLinks(Clock::time_point now) {
    if (lost) return;
    for (uint32_t machine : brokenLinks.redialsDue(self, now)) redialMachine(machine);
    checkHost(now);
    if (lost) return;
    if (hostMachine == self) settleProbes(now);
    for (uint32_t machine : brokenLinks.reportsDue(now)) {
        if (hostMachine == self) {
            judgeLinkLost(self, machine);
        } else if (machine == hostMachine) {
            // The host check decides on the successor this machine chose
            // while their link was broken.
            continue;
        } else if (Link* host = linkOf(hostMachine)) {
            wire::Writer w;
            w.u32(machine);
            sendTo(*host, Frame::LinkLost, w.data());
        }
        if (lost) return;
    }
    auto linked = [&](uint32_t machine) { return linkOf(machine) != nullptr; };
    auto unread = [&](uint32_t machine) {
        const Link* link = linkOf(machine);
        return link && (link->held() || !link->awaiting.empty() || link->arrived() > link->taken());
    };
    if (auto outcome = succession.settle(now, self, linked, unread)) {
        if (outcome->split) loseSession();
        for (uint32_t machine : outcome->unfollowing) expel(machine);
    }
}

}  // namespace host::net
