// Admitting machines to a session and taking their greetings: the host's
// bounds on who joins, and the proof a greeting shows of the machine it names.
#include "hostlayer/net/session_state.h"

namespace host::net {

size_t Session::State::machinesAt(uint32_t ip) const {
    // Links rather than members, and only those still open at the other
    // end: a machine that has just left, and whose close this machine has
    // not read yet, no longer counts (so one that leaves and joins again at
    // once is not refused).
    size_t n = 0;
    for (const auto& l : links) n += !l->dead && l->machine && l->peerIp == ip && !l->peerClosed();
    return n;
}

size_t Session::State::playersAt(uint32_t ip) const {
    size_t n = 0;
    for (const auto& [m, member] : members) {
        if (member.ip == ip) n += players.countOf(m) + granted.countOf(m);
    }
    return n;
}

uint32_t Session::State::numberForNewcomer() {
    // The oldest leave that some member has not handled yet.
    uint64_t unheard = UINT64_MAX;
    for (auto& [m, member] : members) {
        auto& leaves = member.leavesUnheard;
        while (!leaves.empty() && ledger.handled(m, leaves.front().first)) leaves.pop_front();
        if (!leaves.empty()) unheard = std::min(unheard, leaves.front().second);
    }
    uint32_t machine = 0;
    if (!freedMachines.empty() && freedMachines.front().leave < unheard) {
        machine = freedMachines.front().machine;
    } else if (nextMachine <= kMaxMachine) {
        return nextMachine++;
    } else if (!freedMachines.empty()) {
        // Every number is taken but those: the oldest serves, heard or not.
        machine = freedMachines.front().machine;
    }
    if (machine) freedMachines.pop_front();
    return machine;
}

void Session::State::admit(Link& link, int port) {
    const uint32_t machine = machinesAt(link.peerIp) >= kMaxMachinesPerAddress ? 0 : numberForNewcomer();
    if (!machine) {
        sendTo(link, Frame::Refused);
        link.closing = true;
        return;
    }
    wire::Writer welcome;
    welcome.u32(machine).u32(self).u32(static_cast<uint32_t>(members.size()));
    for (const auto& [m, member] : members) welcome.u32(m).u32(member.ip).u16(static_cast<uint16_t>(member.port));
    // Whom every id of another member belongs to, granted or announced, so
    // that the joiner takes the members' players only as this host knows them.
    const std::vector<const Player*> all = players.inOrder();
    welcome.u32(static_cast<uint32_t>(granted.size() + all.size() - players.countOf(self)));
    for (const auto& [id, holder] : granted.all()) welcome.u32(id).u32(holder);
    for (const Player* p : all) {
        if (p->owner != self) welcome.u32(p->id).u32(p->owner);
    }
    // A secret for the newcomer and each machine, its own: what the two
    // show when they greet each other, and which no third machine knows.
    const MachineSecret withHost = newMachineSecret();
    writeSecret(welcome, withHost);
    std::map<uint32_t, MachineSecret> pairs;
    for (const auto& [m, member] : members) writeSecret(welcome, pairs[m] = newMachineSecret());
    members[machine] = {link.peerIp, port, withHost, ++joinsHeard};
    link.machine = machine;
    ledger.start(machine);
    link.lastHeard = Clock::now();
    sendTo(link, Frame::Welcome, welcome.data());
    sendTo(link, Frame::HelloAck, playersOf(self));
    for (auto& l : links) {
        auto pair = pairs.find(l->machine);
        if (l->dead || pair == pairs.end()) continue;
        wire::Writer joined;
        joined.u32(machine).u32(link.peerIp).u16(static_cast<uint16_t>(port));
        writeSecret(joined, pair->second);
        sendTo(*l, Frame::MachineJoined, joined.data());
    }
}

void Session::State::verify(Link& link, uint32_t machine) {
    link.machine = machine;
    link.claimed = 0;
    link.claimedSecret = {};
    link.lastHeard = Clock::now();
    // A new pair: the frames between the two are counted from here.
    ledger.start(machine);
    sendTo(link, Frame::HelloAck, playersOf(self));
}

void Session::State::awaitLinks(Clock::time_point now) {
    if (lost) return;
    for (uint32_t machine : unlinked.overdue(now)) {
        if (!members.count(machine) || machine == hostMachine) {
            unlinked.forget(machine);
            continue;
        }
        // Greeted: the newcomer still has to take the answer, which it shows
        // by what it sends next. Should it have given up on it, the link
        // breaks as any other.
        if (linkOf(machine)) continue;
        // Not linked in time: a broken link between two members, redialled
        // by the higher number and reported to the host if it stays broken;
        // the first link made tells each side the other's players. A host
        // mends no link of its own: it drops the machine.
        if (hostMachine == self) expel(machine);
        else brokenLinks.broke(machine, now);
    }
}

bool Session::State::handleUnverified(Link& link, Frame type, wire::Reader& r) {
    switch (type) {
        case Frame::Join: {
            const wire::InstanceId id = r.id();
            const int port = r.u16();
            if (!r.ok() || !r.atEnd() || id != instance || port == 0) return false;
            if (hostMachine != self) {
                sendTo(link, Frame::Refused);
                link.closing = true;
                return true;
            }
            admit(link, port);
            return true;
        }
        case Frame::Hello: {
            uint32_t machine;
            MachineSecret shown;
            if (!readGreeting(r, machine, shown) || link.claimed) return false;
            auto it = members.find(machine);
            if (it == members.end() || !greetingProves(it->second.ip, it->second.secret, link.peerIp, shown) ||
                linkOf(machine) || brokenLinks.has(machine)) {
                // The host's word about this machine may still be on its way,
                // and so may the leave of the machine that had its number
                // before; the host itself admitted every machine there is. A
                // greeting later than its time is not taken: the newcomer
                // has given up on it, and the two link by Relink instead.
                if (hostMachine == self) return false;
                link.claimed = machine;
                link.claimedSecret = shown;
                return true;
            }
            verify(link, machine);
            return true;
        }
        case Frame::Relink: {
            uint32_t machine, count;
            MachineSecret shown;
            return readGreeting(r, machine, shown, &count) && !link.claimed && !link.relinking &&
                   takeRelink(link, machine, shown, count);
        }
        case Frame::RelinkAck: {
            const uint32_t machine = r.u32();
            const uint32_t count = r.u32();
            return r.ok() && r.atEnd() && takeRelinkAck(link, machine, count);
        }
        case Frame::MachineLeft: {
            // The host's answer to this machine's redial: it dropped this
            // machine, which leaves the session.
            const uint32_t machine = r.u32();
            if (!r.ok() || !r.atEnd() || machine != self || !link.relinking || link.relinking != hostMachine ||
                hostMachine == self)
                return false;
            loseSession();
            return true;
        }
        default:
            // Nothing else, not even a heartbeat, comes before a greeting.
            return false;
    }
}

bool Session::State::readGreeting(wire::Reader& r, uint32_t& machine, MachineSecret& shown, uint32_t* count) const {
    // Hello and Relink greet alike: whatever proves a machine's number to
    // the one it greets applies to both. A machine an older host admitted
    // has no secret to show. A Relink ends with how many frames the
    // redialer has handled from this machine.
    const wire::InstanceId id = r.id();
    machine = r.u32();
    const size_t tail = count ? 4 : 0;
    shown = r.left() > tail ? readSecret(r) : kNoSecret;
    if (count) *count = r.u32();
    return r.ok() && r.atEnd() && id == instance && machine != 0 && machine != self;
}

}  // namespace host::net
