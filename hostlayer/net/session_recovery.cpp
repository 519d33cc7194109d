// The recovery of a hand-over: what the new host numbers before it is host
// like any other. It is numbered turn by turn within a turn's share of time,
// as every work of a host: its members are fed at their pace and hear it
// meanwhile, and nobody (this machine included) takes a long recovery for a
// stop. What the members say meanwhile waits for the recovery to end, so
// that each origin's items keep their order.
#include <algorithm>

#include "hostlayer/net/session_state.h"
#include "hostlayer/net/sockets.h"

namespace host::net {

void Session::State::startRecovery() {
    Takeover& t = *takeover;
    // A follower that delivered more than the recovery brings (it came
    // after the longest sequence was asked for, or never finished its
    // outbox within the bound) holds what no other machine can be given:
    // it is refused, not let into a game whose sequence it does not share.
    uint64_t reach = view.position;
    if (auto source = t.followers.find(t.tailFrom); t.tailFrom && source != t.followers.end())
        reach = std::max(reach, source->second.position);
    for (auto it = t.followers.begin(); it != t.followers.end();)
        it = it->second.position > reach ? refuseFollower(it) : std::next(it);
    // Nobody followed, though machines that joined after this one are in
    // the game: they could not reach it and went on with another. It
    // reports the session lost rather than hold a game of its own.
    // So too when a successor sent it back to a host it could not reach
    // (the host was there for the others), or said it is out of the game:
    // every machine that could have taken it passed it by. A refusal or a
    // silence counts so only where two others could hold a game without
    // it: one machine alone holds none that anybody went to (at worst the
    // two are two games of one), so the last machine but one cannot put the
    // other out by refusing it or by never following. One whose tail did
    // not bear out its claim lied to this machine: it counts for nothing;
    // nor does one that, asked, had nothing to say (probeLaterNonFollowers).
    if (t.followers.empty() && (sentBackInHandOver || (refusedInHandOver && othersCouldPlayOn()))) {
        loseSession();
        return;
    }
    handOverEnded();
    // (Any refused follower but a liar passes this machine over and may well
    // have gone to the next.) Those asked that had nothing to say are
    // passed over by now.
    if (t.followers.empty() && !laterNonFollowers().empty()) {
        loseSession();
        return;
    }
    std::set<uint32_t> saidNothing;  // followers with nothing unsettled
    for (const auto& [machine, f] : t.followers) {
        if (f.outbox.empty()) saidNothing.insert(machine);
    }
    std::vector<Item> items = recoveryItems();
    uint64_t longest = view.position;
    for (const auto& [machine, f] : t.followers) longest = std::max(longest, f.position);
    if (t.tailFrom) {
        for (const Item& item : t.tail) longest = std::max(longest, item.position);
    }
    t.longest = longest;
    predecessor = t.lostHost;
    ids.emplace(self, timeout);
    log = std::make_unique<HostLog>(longest);
    for (auto& [machine, f] : t.followers) {
        MemberLink& m = members[machine];
        m = MemberLink{};
        m.conn = std::move(f.conn);
        m.countsResume = saidNothing.count(machine) > 0;
        log->addReader(machine, longest, f.position);
        for (uint32_t token : f.requests) t.requests.push_back({machine, token});
    }
    t.followers.clear();
    t.tail.clear();
    t.recovery.assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    t.numbering = true;
}

bool Session::State::handleRecoveringFrame(uint32_t machine, MemberLink& m, Frame type,
                                           const std::string& payload) {
    Takeover& t = *takeover;
    switch (type) {
        case Frame::Submit: {
            // After the recovery, in count order; no more than an outbox
            // holds, or the member is refused.
            Submission s;
            if (!readSubmission(payload, s)) return false;
            size_t& bytes = t.heldBytes[machine];
            bytes += s.payload.size() + 64;
            if (bytes > kMaxFollowerSubmitted) return false;
            t.held[machine].push_back(std::move(s));
            return true;
        }
        case Frame::PlayerRequest: {
            wire::Reader r(payload.data(), payload.size());
            const uint32_t token = r.u32();
            r.name();
            if (!r.ok()) return false;
            size_t asked = 0;
            for (const auto& [from, token] : t.requests) asked += from == machine;
            if (asked >= kMaxUnusedIds) return false;
            t.requests.push_back({machine, token});
            return true;
        }
        case Frame::Message:
            // Unreliable: it may go, and must not pass what the member said
            // before it, which waits.
            return true;
        default:
            return handleMemberFrame(machine, m, type, payload);
    }
}

void Session::State::rejoinDuringRecovery(std::unique_ptr<Connection> conn, uint32_t machine, uint64_t position) {
    // A member whose connection was cut follows or dials again: its new
    // connection stands for it, and it hears the sequence again from where
    // it stands. What it sends again is taken once.
    MemberLink& m = members[machine];
    if (!log->acknowledge(machine, position)) {
        refuse(std::move(conn));
        return;
    }
    if (m.conn) retire(std::move(m.conn));
    log->rewind(machine);
    conn->lastHeard = Clock::now();
    m.conn = std::move(conn);
}

bool Session::State::mayJoinRecoveryLate(uint32_t machine, uint32_t lostHost, uint64_t position) const {
    // A follower that comes after the gathering (one ahead of this machine
    // kept it waiting, or it was slow) is still in the game: whoever did not
    // follow is numbered gone only once the recovery ends. One that stands
    // outside what the recovery replays could not follow it.
    const Takeover& t = *takeover;
    return lostHost == t.lostHost && machine != self && machine != t.lostHost && machines.count(machine) &&
           position >= t.lowest && position <= t.longest;
}

void Session::State::joinRecoveryLate(std::unique_ptr<Connection> conn, uint32_t machine, uint64_t position) {
    // It reads from where the followers do (nothing is trimmed while the
    // recovery is numbered); its outbox, sent again, is taken after the
    // recovery like any member's.
    MemberLink& m = members[machine];
    m = MemberLink{};
    // Its last counts may have gone to another machine's player, unseen
    // here: its first submission says where they stand.
    m.countsResume = true;
    log->addReader(machine, takeover->longest, position);
    m.conn = std::move(conn);
}

void Session::State::numberRecovered(const Item& item) {
    auto member = members.find(item.origin);
    if (member != members.end()) member->second.taken = std::max(member->second.taken, item.count);
    if (item.replayOf) {
        // What the old host numbered: taken as it was.
        Item copy = item;
        const bool fresh = view.deliver(copy);
        number(std::move(copy), fresh);
        return;
    }
    if (item.origin == self) {
        // This machine's own: done here already, the others need it.
        const auto to = addressee(item.type, item.payload);
        if (!to) return;
        Item own = item;
        own.to = *to;
        number(std::move(own), false);
        return;
    }
    // What the old host never numbered is checked as any submission.
    Submission s{item.count, item.type, item.payload};
    Item checked;
    bool dropped = false;
    if (!admissible(item.origin, s, checked, dropped, takeover->lostHost) || dropped) {
        log->dropped(item.origin, item.count);
        return;
    }
    const bool fresh = view.deliver(checked);
    number(std::move(checked), fresh);
}

bool Session::State::numberHeld() {
    // What this machine's program and the members said while the recovery
    // was numbered: after it, each origin in count order.
    Takeover& t = *takeover;
    // A member's counts go on from the last this machine took or delivered.
    for (auto& [machine, m] : members) m.taken = std::max(m.taken, view.lastOf(machine));
    for (const Submission& s : view.outbox()) {
        if (turnSpent()) return false;
        if (s.count <= t.ownNumbered) continue;
        t.ownNumbered = s.count;
        Item item;
        item.origin = self;
        item.count = s.count;
        item.type = s.type;
        item.payload = s.payload;
        numberRecovered(item);
    }
    for (auto& [machine, queue] : t.held) {
        auto member = members.find(machine);
        while (!queue.empty()) {
            if (turnSpent()) return false;
            Submission s = std::move(queue.front());
            queue.pop_front();
            t.heldBytes[machine] -= s.payload.size() + 64;
            if (member == members.end() || !member->second.conn) continue;
            if (!takeSubmission(machine, member->second, s)) {
                member->second.conn->dead = true;
                queue.clear();
            }
        }
    }
    return true;
}

void Session::State::serveRecovery(Clock::time_point now, bool beat) {
    Takeover& t = *takeover;
    // The members' frames: acknowledgements now, what they say later.
    for (auto& [machine, m] : members) {
        if (!m.conn) continue;
        Connection& c = *m.conn;
        if (!c.ended && !c.read()) c.ended = true;
        Frame type;
        std::string payload;
        for (int n = 0; n < kFramesPerTurn && !c.dead && !turnSpent(); ++n) {
            const Connection::Next next = c.nextFrame(type, payload);
            if (next == Connection::Next::None) break;
            if (next == Connection::Next::Bad || !handleRecoveringFrame(machine, m, type, payload)) c.dead = true;
        }
    }
    while (!t.recovery.empty() && !turnSpent()) {
        const Item item = std::move(t.recovery.front());
        t.recovery.pop_front();
        if (item.origin == self) t.ownNumbered = std::max(t.ownNumbered, item.count);
        numberRecovered(item);
    }
    if (t.recovery.empty() && numberHeld()) finishRecovery();
    if (lost) return;
    feedMembers(beat);
    hostHeartbeats(beat);
    static_cast<void>(now);
}

void Session::State::finishRecovery() {
    Takeover& t = *takeover;
    // Then the departures: the old host, whoever did not follow, and
    // whoever broke the rules meanwhile.
    std::vector<uint32_t> gone;
    for (const auto& [machine, info] : machines) {
        if (machine != self && !members.count(machine)) gone.push_back(machine);
    }
    std::vector<uint32_t> broke;
    for (const auto& [machine, m] : members) {
        if (m.conn && m.conn->dead) broke.push_back(machine);
    }
    const std::vector<std::pair<uint32_t, uint32_t>> requests = std::move(t.requests);
    takeover.reset();
    hostMachine = self;
    // What this machine said as a member is numbered now.
    view.settleOutbox(view.lastSubmitted());
    for (uint32_t machine : gone) {
        wire::Writer w;
        w.u32(machine);
        ownItem(Frame::MachineLeft, w.data(), 0, machine);
    }
    for (uint32_t machine : broke) dropMember(machine, true);
    deliver({SessionEvent::Kind::HostMigrated, 0, {}, {}});
    for (auto [machine, token] : requests) answerRequest(machine, token);
    // Requests of this machine's program that the old host never answered.
    for (auto& [token, playerName] : pending) {
        if (!grants.count(token)) grants[token] = grantTo(self);
    }
    // A leave waits for the members to take what was numbered here: this
    // machine's outbox, and what only it had of the others.
    if (leaving) leaveAnew();
    changed.notify_all();
    if (searchSocket < 0) searchSocket = openUdpOn(settings.localAddress, settings.enumerationPort);
}

}  // namespace host::net
