// The host: it numbers what its members and its own program say, feeds each
// member the part of the sequence addressed to it, answers requests for
// player ids and drops members that break the rules, fall silent or let too
// much wait for them.
#include <algorithm>

#include "hostlayer/net/session_state.h"

namespace host::net {

const Item& Session::State::number(Item item, bool applyHere) {
    const Item& numbered = log->append(std::move(item));
    view.position = numbered.position;
    if (applyHere) apply(numbered);
    return numbered;
}

uint32_t Session::State::ownItem(Frame type, const std::string& payload, uint32_t to, uint32_t except) {
    Item item;
    item.origin = self;
    item.count = view.nextCount++;
    item.type = type;
    item.payload = payload;
    item.to = to;
    item.except = except;
    const uint32_t count = item.count;
    number(std::move(item));
    return count;
}

bool Session::State::departureUnread(uint32_t id) const {
    return events.any([id](const SessionEvent& e) {
        return e.kind == SessionEvent::Kind::PlayerDestroyed && e.player == id;
    });
}

uint32_t Session::State::grantTo(uint32_t machine) {
    if (!isHost()) return 0;
    const auto now = Clock::now();
    if (machine == self) {
        if (players.countOf(self) >= kMaxPlayersPerMachine) return 0;
        uint32_t id = ids->take(now);
        // An id whose player's end this program has not taken yet would come
        // back to it as its own player's: it rests again.
        while (id && departureUnread(id)) {
            ids->retire(id, 0, now);
            id = ids->take(now);
        }
        return id;
    }
    const size_t unused = granted.countOf(machine);
    if (unused >= kMaxUnusedIds || players.countOf(machine) + unused >= kMaxPlayersPerMachine ||
        ids->restingOf(machine, now) >= kMaxChurn ||
        players.size() - players.countOf(self) + granted.size() >= kMaxListed)
        return 0;
    if (auto it = machines.find(machine); it != machines.end() && playersAt(it->second.ip) >= kMaxPlayersPerAddress)
        return 0;
    const uint32_t id = ids->take(now);
    if (!id) return 0;
    // Every machine hears of the grant before the grantee can announce it.
    wire::Writer w;
    w.u32(id).u32(machine);
    ownItem(Frame::PlayerGranted, w.data());
    return id;
}

void Session::State::answerRequest(uint32_t machine, uint32_t token) {
    const uint32_t id = grantTo(machine);
    // The answer goes at once, ahead of what waits for the member in the
    // sequence: its program is waiting for it.
    auto it = members.find(machine);
    if (it == members.end() || !it->second.conn) return;
    wire::Writer w;
    w.u32(token).u32(id);
    it->second.conn->queue(wire::frame(Frame::PlayerAssigned, w.data()));
}

bool Session::State::admissible(uint32_t origin, const Submission& s, Item& item, bool& dropped,
                                uint32_t lostHost) const {
    // An Entry that no machine could read.
    if (s.payload.size() > kMaxItemPayload) return false;
    wire::Reader r(s.payload.data(), s.payload.size());
    dropped = false;
    item = Item{};
    item.origin = origin;
    item.count = s.count;
    item.type = s.type;
    item.payload = s.payload;
    switch (s.type) {
        case Frame::PlayerCreated: {
            const uint32_t id = r.u32();
            r.name();
            if (!r.ok() || !validId(id) || players.countOf(origin) >= kMaxPlayersPerMachine) return false;
            if (const Player* p = players.find(id)) {
                // Announced before (a hand-over sent it again): nothing new.
                dropped = true;
                return p->owner == origin;
            }
            auto holder = granted.holder(id);
            if (holder) return *holder == origin;
            // Taking over: an id of the old host's that nobody here heard
            // it grant. It went to this machine alone, since nobody else
            // holds it; the grant was lost with the old host.
            return lostHost && id >> kCounterBits == lostHost;
        }
        case Frame::PlayerDestroyed: {
            const uint32_t id = r.u32();
            if (!r.ok()) return false;
            const Player* p = players.find(id);
            // Gone already with an earlier word of it.
            if (!p) dropped = true;
            return !p || p->owner == origin;
        }
        case Frame::Message: {
            const uint32_t from = r.u32();
            const uint32_t to = r.u32();
            if (!r.ok()) return false;
            const Player* sender = players.find(from);
            if (!sender) {
                // Its player went in a hand-over's reordering: nothing to carry.
                dropped = true;
                return true;
            }
            if (sender->owner != origin) return false;
            if (to) {
                item.to = ownerOf(to);
                // To nobody, or to its own machine: nothing travels.
                if (!item.to || item.to == origin) dropped = true;
            }
            return true;
        }
        default:
            return false;
    }
}

bool Session::State::takeSubmission(uint32_t machine, MemberLink& m, const Submission& s) {
    if (m.countsResume) {
        m.countsResume = false;
        if (s.count > m.taken) m.taken = s.count - 1;
    }
    if (s.count <= m.taken) return true;  // sent again after a cut
    if (s.count != m.taken + 1) return false;
    m.taken = s.count;
    Item item;
    bool dropped = false;
    if (!admissible(machine, s, item, dropped)) return false;
    if (dropped) {
        log->dropped(machine, s.count);
    } else {
        number(std::move(item));
    }
    return true;
}

void Session::State::relayUnreliable(uint32_t from, const std::string& payload) {
    wire::Reader r(payload.data(), payload.size());
    const uint32_t sender = r.u32();
    const uint32_t to = r.u32();
    if (!r.ok() || ownerOf(sender) != from) return;
    const std::string f = wire::frame(Frame::Message, payload);
    // It goes behind everything numbered before it was read, so that it
    // never overtakes a reliable word of its sender's; at once to a member
    // that has been sent all of that.
    const uint64_t after = log->last();
    auto pass = [&](uint32_t machine) {
        auto it = members.find(machine);
        if (it == members.end() || !it->second.conn) return;
        MemberLink& m = it->second;
        if (m.conn->queued() + m.unreliableBytes >= kMaxUnreliableQueued) return;
        if (m.unreliable.empty() && log->sentTo(machine) >= after) {
            m.conn->queue(f);
            return;
        }
        m.unreliable.push_back({after, f});
        m.unreliableBytes += f.size();
    };
    if (to == 0) {
        for (auto& [machine, m] : members) {
            if (machine != from) pass(machine);
        }
        if (from != self) deliverUnreliable(from, sender, r.rest());
        return;
    }
    const uint32_t owner = ownerOf(to);
    if (owner == self && from != self) {
        deliverUnreliable(from, sender, r.rest());
    } else if (owner && owner != from) {
        pass(owner);
    }
}

void Session::State::sendUnreliable(MemberLink& m, uint64_t upTo) {
    while (!m.unreliable.empty() && m.unreliable.front().after <= upTo) {
        m.conn->queue(m.unreliable.front().frame);
        m.unreliableBytes -= m.unreliable.front().frame.size();
        m.unreliable.pop_front();
    }
}

bool Session::State::submissionWaits(uint32_t machine, const Connection& c) {
    wire::Header h;
    if (!c.frontHeader(h) || h.type != Frame::Submit) return false;
    // What a member says always comes within its own share of what waits
    // for this machine's program; beyond it, only while that leaves a whole
    // share free for every other member, a newcomer and the game's own
    // word. Else it waits in the member's connection, so that no member
    // makes this machine leave.
    const size_t cost = h.length + EventQueue::kOverhead;
    if (events.bytesFrom(machine) + cost <= kMaxEventBytesPerSender) return false;
    const size_t shares = members.size() + 1;
    if (shares >= kMaxEventBytes / kMaxEventBytesPerSender) return true;
    return events.bytes() + cost > kMaxEventBytes - shares * kMaxEventBytesPerSender;
}

bool Session::State::handleMemberFrame(uint32_t machine, MemberLink& m, Frame type, const std::string& payload) {
    wire::Reader r(payload.data(), payload.size());
    ++m.framesSinceAck;
    m.bytesSinceAck += payload.size();
    switch (type) {
        case Frame::Submit: {
            Submission s;
            return readSubmission(payload, s) && takeSubmission(machine, m, s);
        }
        case Frame::PlayerRequest: {
            const uint32_t token = r.u32();
            r.name();
            if (!r.ok()) return false;
            answerRequest(machine, token);
            return true;
        }
        case Frame::Message:
            relayUnreliable(machine, payload);
            return true;
        case Frame::Heartbeat: {
            const uint64_t position = r.u64();
            return r.ok() && log->acknowledge(machine, position);
        }
        case Frame::Bye:
            m.said = true;
            return true;
        case Frame::TailEnd:
            // A follower's word after its outbox, come after the recovery.
            return true;
        case Frame::Moved:
            m.said = m.moved = true;
            return true;
        case Frame::Join:
        case Frame::Welcome:
        case Frame::MachineJoined:
        case Frame::MachineLeft:
        case Frame::PlayerAssigned:
        case Frame::PlayerCreated:
        case Frame::PlayerDestroyed:
        case Frame::Refused:
        case Frame::PlayerGranted:
        case Frame::Numbered:
        case Frame::Entry:
        case Frame::Challenge:
        case Frame::Redial:
        case Frame::Resumed:
        case Frame::Follow:
        case Frame::Followed:
        case Frame::TailRequest:
        case Frame::Seal:
            // Not a member's to send here.
            return false;
        default:
            return true;  // unknown: skipped
    }
}

std::string Session::State::hostBeat(uint32_t machine) const {
    wire::Writer w;
    w.u64(log->sentTo(machine)).u64(log->settled()).u32(log->settledCount(machine));
    return w.data();
}

namespace {

// Turns `order` so that the rounds begin with its `first`th member (modulo
// its size), where the last turn stopped; gives that index.
size_t beginRoundsAt(std::vector<uint32_t>& order, size_t first) {
    const size_t start = first % order.size();
    std::rotate(order.begin(), order.begin() + static_cast<long>(start), order.end());
    return start;
}

}  // namespace

void Session::State::feedMembers(bool beat) {
    // Round by round, the next part of the sequence to each member whose
    // socket took the last, within the turn's share of feeding: a member
    // that keeps up is fed at its own pace, and a crowd's many members do
    // not make the turn long. The next turn begins where this one stopped.
    // What was numbered since the last seal is sealed once for all, on a
    // thread of its own while the Entries go; its seals follow them.
    sealNumbered();
    std::vector<uint32_t> order;
    for (auto& [machine, m] : members) {
        if (m.conn && !m.conn->dead) order.push_back(machine);
    }
    if (order.empty()) return;
    const size_t start = beginRoundsAt(order, firstFed);
    const auto end = Clock::now() + timeout / kTurnWorkPerTimeout;
    for (bool any = true; any;) {
        any = false;
        for (size_t i = 0; i < order.size(); ++i) {
            MemberLink& m = members[order[i]];
            Connection& c = *m.conn;
            const uint64_t before = log->sentTo(order[i]);
            const size_t queuedBefore = c.queued();
            sendUnreliable(m, before);
            if (c.queued() >= kFeedWindow) continue;
            // The member's own items are told it in runs, each before
            // whatever comes after it.
            NumberedRun run;
            auto endRun = [&] {
                if (run.length) c.queue(run.frame());
                run.length = 0;
            };
            auto queue = [&](const std::string& frame) {
                endRun();
                c.queue(frame);
                return c.queued() < kFeedWindow;
            };
            log->sendNext(
                order[i], kMaxInFlight, beat, queue,
                [&](const Item& item) {
                    endRun();
                    sendUnreliable(m, item.position - 1);
                    return queue(item.wireFrame);
                },
                [&](const Item& item) {
                    if (run.takes(item)) return true;
                    endRun();
                    run = {item.position, item.count, 1};
                    return true;
                });
            endRun();
            sendUnreliable(m, log->sentTo(order[i]));
            if (log->sentTo(order[i]) != before && c.flush()) any = true;
            // A seal alone goes at once: the member may hold an Entry of
            // this host's for it.
            else if (c.queued() > queuedBefore) c.flush();
            if (Clock::now() >= end) {
                firstFed = start + i + 1;
                return;
            }
        }
    }
}

void Session::State::hostHeartbeats(bool beat) {
    for (auto& [machine, m] : members) {
        if (!m.conn || m.conn->dead) continue;
        if (beat || m.framesSinceAck >= kAckFrames || m.bytesSinceAck >= kAckBytes) {
            m.conn->queue(wire::frame(Frame::Heartbeat, hostBeat(machine)));
            m.framesSinceAck = 0;
            m.bytesSinceAck = 0;
        }
    }
}

void Session::State::dropMember(uint32_t machine, bool refuse) {
    auto it = members.find(machine);
    if (it == members.end()) return;
    std::unique_ptr<Connection> conn = std::move(it->second.conn);
    movedStreak = it->second.moved ? movedStreak + 1 : 0;
    // After a stop of this machine's own, any that goes but by Bye may have
    // gone to another.
    movedOnSinceStop |= it->second.moved || (doubtingStop && !it->second.said);
    members.erase(it);
    log->removeReader(machine);
    if (conn) {
        if (refuse) conn->queue(wire::frame(Frame::Refused));
        retire(std::move(conn));
    }
    // Its number serves again once every machine has its leave; a former
    // host's never does, since ids carry it.
    wire::Writer w;
    w.u32(machine);
    ownItem(Frame::MachineLeft, w.data(), 0, machine);
    if (machine != predecessor) freedMachines.push_back({machine, log->last()});
}

void Session::State::serveMembers(Clock::time_point now) {
    // Reads every member's connection, then takes their frames by rounds,
    // one frame of each a round, within the turn's share of work.
    std::vector<uint32_t> order;
    for (auto& [machine, m] : members) {
        if (!m.conn) continue;
        Connection& c = *m.conn;
        c.framesThisTurn = 0;
        if (c.held && !submissionWaits(machine, c)) c.held = false;
        if (c.held) {
            c.hearWaiting(now);
        } else if (!c.ended && !c.read()) {
            c.ended = true;
        }
        order.push_back(machine);
    }
    if (order.empty()) return;
    const size_t start = beginRoundsAt(order, firstServed);
    std::vector<uint32_t> broke;
    for (bool any = true; any && !turnSpent();) {
        any = false;
        for (size_t i = 0; i < order.size(); ++i) {
            const uint32_t machine = order[i];
            auto it = members.find(machine);
            if (it == members.end() || !it->second.conn || it->second.said) continue;
            MemberLink& m = it->second;
            Connection& c = *m.conn;
            if (c.framesThisTurn >= kFramesPerTurn || c.dead || c.held) continue;
            if (submissionWaits(machine, c)) {
                // Looked at again once the program has taken half of it all.
                c.held = true;
                m.waitedAt = now;
                events.wakeAt(events.bytes() / 2);
                continue;
            }
            Frame type;
            std::string payload;
            const Connection::Next next = c.nextFrame(type, payload);
            if (next == Connection::Next::None) continue;
            ++c.framesThisTurn;
            any = true;
            if (next == Connection::Next::Bad || !handleMemberFrame(machine, m, type, payload)) {
                c.dead = true;
                broke.push_back(machine);
            }
            if (turnSpent()) {
                // The next turn begins with the member after this one, so
                // that in a crowd every member is read within a few turns.
                firstServed = start + i + 1;
                break;
            }
        }
    }
    for (uint32_t machine : broke) dropMember(machine, true);
}

void Session::State::checkMembers(Clock::time_point now) {
    std::vector<std::pair<uint32_t, bool>> gone;
    for (auto& [machine, m] : members) {
        if (m.said) {
            gone.push_back({machine, false});
            continue;
        }
        if (m.conn) {
            Connection& c = *m.conn;
            if (c.frameOverdue(now, timeout)) {
                gone.push_back({machine, true});
            } else if (c.ended && !c.hasFrame()) {
                // Cut, or ended: it may dial again within the time-out.
                m.conn.reset();
                m.cutSince = now;
            } else if (now - heardSince(c.lastHeard) > timeout) {
                gone.push_back({machine, true});
            } else if (log->waitingFor(machine) > HostLog::kMaxWaitingPerMachine && now - m.waitedAt > timeout) {
                // Not while its heartbeats may wait behind submissions that
                // wait for this machine; the bound on all below still holds.
                gone.push_back({machine, true});
            }
        } else if (now - heardSince(m.cutSince) > timeout) {
            gone.push_back({machine, false});
        }
    }
    for (auto [machine, refuse] : gone) dropMember(machine, refuse);
    while (log->total() > HostLog::kMaxTotal) {
        const uint32_t heaviest = log->heaviest();
        if (!heaviest) break;
        dropMember(heaviest, true);
    }
    // Every member (two or more) followed another host: this one was
    // replaced while it was stopped or starved.
    if (members.empty() && movedStreak >= 2) loseSession();
    if (!lost) log->trim();
}

}  // namespace host::net
