// Taking over from a host that is gone. A member that lost its host follows
// the lowest machine of the game; that machine takes over once it lost the
// host too and every machine below it was passed over, gathers the others,
// brings them all to the same point of the sequence (the longest any of them
// delivered, then what they said that the old host never numbered), and
// numbers the departures of the old host and of those that did not follow.
#include <algorithm>

#include "hostlayer/net/session_state.h"
#include "hostlayer/net/sockets.h"

namespace host::net {

uint32_t Session::State::successor() const {
    for (uint32_t machine : inJoinOrder()) {
        if (machine == following->lostHost || following->passedOver.count(machine)) continue;
        return machine;
    }
    return self;
}

void Session::State::hostLost(Clock::time_point now) {
    if (lost) return;
    Following f;
    f.lostHost = hostMachine;
    if (hostConn && !hostConn->ended) f.oldHost = std::move(hostConn);
    hostConn.reset();
    tailAnswer.reset();
    redialConn.reset();
    // What waited for the lost host's seal was never delivered: a new host
    // brings what of it any machine can check.
    unsealedHeld.clear();
    unreliableHeld.clear();
    beatPosition = 0;
    hostLeft = false;
    following = std::move(f);
    followNext(now);
}

void Session::State::followNext(Clock::time_point now) {
    Following& f = *following;
    f.conn.reset();
    f.answered = f.challenged = false;
    f.since = now;
    for (;;) {
        f.target = successor();
        if (f.target == self && hostUnheardSinceStop && !f.passedOver.count(self)) {
            // Gone on after a stop of its own past the time-out, and not
            // heard the host since: those that followed it meanwhile may
            // have passed it over already, and have gone to the next. It
            // passes itself over too, and those waiting on it find its
            // connection closed without a word, so that they all meet at
            // the next.
            f.passedOver.insert(self);
            passedItselfOverFor = f.lostHost;
            waitingFollowers.clear();
            continue;
        }
        if (f.target == self) break;
        // One that has kept this machine waiting, or sent it back, for the
        // whole bound of a hand-over is passed over, whatever it says.
        const auto first = followedSince.emplace(f.target, now).first->second;
        if (now - first <= kHandOverWaitTimeouts * timeout && !outwaited.count(f.target)) break;
        outwaited.insert(f.target);
        f.passedOver.insert(f.target);
    }
    if (f.target == self) {
        if (joinUnsealed) {
            loseSession();
            return;
        }
        beginTakeover(now);
        return;
    }
    const MachineInfo& info = machines[f.target];
    const int fd = startTcpConnect(settings.localAddress, info.ip, info.port);
    if (fd >= 0) f.conn = std::make_unique<Connection>(fd, info.ip, pool);
}

void Session::State::serveFollowing(Clock::time_point now) {
    Following& f = *following;
    if (!f.conn) {
        f.passedOver.insert(f.target);
        followNext(now);
        return;
    }
    Connection& c = *f.conn;
    c.pump();
    Frame type;
    std::string payload;
    bool refused = false;
    while (following && following->conn) {
        const Connection::Next next = c.nextFrame(type, payload);
        if (next == Connection::Next::None) break;
        if (next == Connection::Next::Bad) {
            c.ended = true;
            break;
        }
        wire::Reader r(payload.data(), payload.size());
        if (type == Frame::Challenge) {
            c.queue(followFrame(readNonce(r), f.target, f.lostHost));
            f.challenged = true;
        } else if (type == Frame::Followed) {
            const uint8_t answer = r.u8();
            if (!r.ok()) {
                c.ended = true;
                break;
            }
            switch (answer) {
                case 0: {
                    // Taken: the new host gets the outbox and the word that
                    // it is all there.
                    if (f.oldHost) {
                        wire::Writer w;
                        w.u32(f.target);
                        f.oldHost->queue(wire::frame(Frame::Moved, w.data()));
                        retire(std::move(f.oldHost));
                    }
                    handOverTaken(f.lostHost);
                    takenBy(std::move(f.conn), f.target, now);
                    following.reset();
                    return;
                }
                case 1:
                    // Alive and not sure yet itself: its time runs anew.
                    f.answered = true;
                    f.since = now;
                    break;
                case 2:
                    // It still hears the host: the cut was this machine's
                    // own. Believed while this machine can reach the host
                    // itself: if not, it follows again, within the bound.
                    // Those that follow this machine wait on: it does not
                    // hear the host itself until its redial does.
                    sentBackInHandOver = true;
                    following.reset();
                    startRedial(now);
                    return;
                default:
                    // It does not hold this machine in the game: believed
                    // only with the lost host's proof of its departure.
                    if (refusalProven(r)) {
                        loseSession();
                        return;
                    }
                    refusedWhileFollowing();
                    if (lost) return;
                    refused = true;
                    break;
            }
            // Read to the end: an answer sent just before the successor
            // closed (a "back" after a "wait") still counts.
            if (refused) break;
        } else if (type == Frame::Refused) {
            // It cannot check this machine's proof: it no longer holds it in
            // the game (the others moved on without it), or it says so
            // falsely. The same as refused.
            refusedWhileFollowing();
            if (lost) return;
            break;
        }
    }
    // An answer that came in time counts, however late this turn is.
    if (!following || !following->conn) return;
    const auto limit = following->answered ? 2 * timeout : timeout;
    const auto first = followedSince.emplace(following->target, now).first->second;
    const bool waitedOut = now - first > kHandOverWaitTimeouts * timeout;
    if (following->conn->ended || now - heardSince(following->since) > limit || waitedOut) {
        if (waitedOut) outwaited.insert(following->target);
        following->passedOver.insert(following->target);
        followNext(now);
    }
}

std::string Session::State::followFrame(const Nonce& nonce, uint32_t target, uint32_t lostHost) {
    wire::Writer w;
    w.id(instance).u32(self).u32(lostHost).u64(view.shown());
    writeSignature(w, prove(nonce, Frame::Follow, target));
    return wire::frame(Frame::Follow, w.data());
}

void Session::State::refusedWhileFollowing() {
    // Passed over like one that does not answer, and remembered: if every
    // other machine refuses this one, it is out. Believed at once by a
    // machine that has not heard the host since a stop of its own: the
    // others may well have moved on without it, and two such machines must
    // not meet in a game of their own.
    if (hostUnheardSinceStop) {
        loseSession();
        return;
    }
    refusedInHandOver = true;
    following->conn->ended = true;
}

void Session::State::takenBy(std::unique_ptr<Connection> conn, uint32_t newHost, Clock::time_point now) {
    hostMachine = newHost;
    // Those that waited on this machine are in the game too: sent back,
    // they find the old host gone and follow anew, to the new host.
    answerWaitingFollowers(2);
    hostConn = std::move(conn);
    hostConn->lastHeard = now;
    hostUnheardSinceStop = false;
    joinUnsealed = false;  // the new host holds it in the game
    sendOutboxFrom(0, true);
    resendPending();
    // A leave waits for the new host to gather its followers (up to 2 T)
    // and number this machine's outbox.
    if (leaving) leaveAnew();
}

void Session::State::takeFollower(std::unique_ptr<Connection> conn, uint32_t machine, uint32_t lostHost,
                                  uint64_t position) {
    auto answer = [&](uint8_t a) {
        wire::Writer w;
        w.u8(a).u64(view.position);
        conn->queue(wire::frame(Frame::Followed, w.data()));
    };
    conn->lastHeard = Clock::now();
    if (takeover && takeover->numbering) {
        if (!members.count(machine)) {
            if (mayJoinRecoveryLate(machine, lostHost, position)) {
                answer(0);
                joinRecoveryLate(std::move(conn), machine, position);
                return;
            }
            answer(3);
            retire(std::move(conn));
            return;
        }
        answer(0);
        rejoinDuringRecovery(std::move(conn), machine, position);
        return;
    }
    // A follower that dials again before its old connection was seen to
    // end: the new connection stands for it.
    if (takeover && machine != lostHost) {
        auto old = takeover->followers.find(machine);
        if (old != takeover->followers.end()) dropFollower(old);
    }
    if (takeover && machines.count(machine) && machine != lostHost && !takeover->followers.count(machine)) {
        answer(0);
        takeover->followers[machine] = {std::move(conn), position, {}, 0, false, {}};
        return;
    }
    // One that passed itself over closes at once: while it follows, whatever
    // host the follower lost (one it did not hear of may have come and gone
    // meanwhile), and once taken, for the host it lost. The follower passes
    // it over too and goes on to the next, where the others meet.
    const bool passedItselfOver =
        following ? following->passedOver.count(self) > 0 : lostHost && lostHost == passedItselfOverFor;
    if (!lost && !isHost() && passedItselfOver) return;
    // Not sure yet that the host is gone (this machine dials it again, or
    // has not heard it for half a time-out either): the follower waits for
    // the outcome.
    const bool hostQuiet = hostConn && !hearsHostAfresh(Clock::now());
    // So too while this machine follows, whatever host the follower lost,
    // and while it is taken by a new host that has not yet numbered the
    // departure of the host the follower lost: one that never reached the
    // new host and one taken by it are in the same hand-over. (Heard
    // afresh, a new host sends them back to find it.)
    const bool sameHandOver = following || (handOverUnderWay() && lostHost == handOverFrom);
    const bool inDoubt = sameHandOver || ((!hostConn || hostQuiet) && hostMachine == lostHost);
    if (!lost && !isHost() && !takeover && inDoubt && machines.count(machine)) {
        answer(1);
        waitingFollowers[machine] = {std::move(conn), position, {}, 0, false, {}};
        return;
    }
    if (!lost && !isHost() && !takeover && !following && hostMachine == lostHost && hostConn) {
        answer(2);
        retire(std::move(conn));
        return;
    }
    answerNotHeld(*conn, machine);
    retire(std::move(conn));
}

bool Session::State::hearsHostAfresh(Clock::time_point now) const {
    return hostConn && !hostUnheardSinceStop && now - hostConn->lastHeard < timeout / 2;
}

void Session::State::serveWaitingFollowers(bool beat) {
    // The host is heard again: they go back to it.
    if (!waitingFollowers.empty() && hostConn && !following && !takeover && hearsHostAfresh(Clock::now()))
        answerWaitingFollowers(2);
    for (auto it = waitingFollowers.begin(); it != waitingFollowers.end();) {
        Connection& c = *it->second.conn;
        if (beat) {
            wire::Writer w;
            w.u8(1).u64(view.position);
            c.queue(wire::frame(Frame::Followed, w.data()));
        }
        c.pump();
        it = c.ended ? waitingFollowers.erase(it) : std::next(it);
    }
}

void Session::State::answerWaitingFollowers(uint8_t answer) {
    for (auto& [machine, f] : waitingFollowers) {
        wire::Writer w;
        w.u8(answer).u64(view.position);
        f.conn->queue(wire::frame(Frame::Followed, w.data()));
    }
    if (answer == 0) return;
    for (auto& [machine, f] : waitingFollowers) retire(std::move(f.conn));
    waitingFollowers.clear();
}

void Session::State::beginTakeover(Clock::time_point now) {
    Takeover t;
    t.lostHost = following->lostHost;
    t.passedOver = following->passedOver;
    // Long enough for a member that a successor sent back to the host to
    // find the host gone (up to a time-out) and come.
    t.gatherUntil = now + 2 * timeout;
    std::unique_ptr<Connection> oldHost = std::move(following->oldHost);
    answerWaitingFollowers(0);
    for (auto& [machine, f] : waitingFollowers) t.followers[machine] = std::move(f);
    waitingFollowers.clear();
    following.reset();
    if (oldHost) {
        retire(std::move(oldHost));
    }
    takeover = std::move(t);
}

std::map<uint32_t, Follower>::iterator Session::State::dropFollower(std::map<uint32_t, Follower>::iterator it) {
    Takeover& t = *takeover;
    // The tail it was sending is incomplete; another is asked, never it again.
    if (t.tailFrom == it->first && !t.tailDone) {
        t.tailRefused.insert(it->first);
        t.tailFrom = 0;
        t.tail.clear();
    }
    return t.followers.erase(it);
}

std::map<uint32_t, Follower>::iterator Session::State::refuseFollower(std::map<uint32_t, Follower>::iterator it) {
    it->second.conn->queue(wire::frame(Frame::Refused));
    retire(std::move(it->second.conn));
    return dropFollower(it);
}

std::string Session::State::idleBeat() {
    // No position, nothing settled: a member takes it as the host's voice
    // alone.
    wire::Writer w;
    w.u64(0).u64(0).u32(0);
    return w.data();
}

void Session::State::serveTakeover(Clock::time_point now, bool beat) {
    Takeover& t = *takeover;
    if (t.numbering) {
        serveRecovery(now, beat);
        return;
    }
    // The followers hear from this machine while it gathers: a heartbeat
    // that moves nothing for them.
    if (beat) {
        for (auto& [machine, f] : t.followers) f.conn->queue(wire::frame(Frame::Heartbeat, idleBeat()));
    }
    for (auto it = t.followers.begin(); it != t.followers.end();) {
        auto& [machine, f] = *it;
        Connection& c = *f.conn;
        c.pump();
        bool broke = false;
        Frame type;
        std::string payload;
        for (int n = 0; n < kFramesPerTurn && !turnSpent(); ++n) {
            const Connection::Next next = c.nextFrame(type, payload);
            if (next == Connection::Next::None) break;
            if (next == Connection::Next::Bad) {
                broke = true;
                break;
            }
            // A slow source is not a stopped one: what it sends (its outbox
            // first, then its tail) keeps its time running.
            if (t.tailFrom == machine && !t.tailDone) t.tailBy = std::min(t.tailLimit, std::max(t.tailBy, now + timeout));
            if (type == Frame::Submit) {
                // The outbox, and what the program says meanwhile.
                Submission s;
                if (!readSubmission(payload, s) || (!f.outbox.empty() && s.count != f.outbox.back().count + 1)) {
                    broke = true;
                    break;
                }
                // No more than an outbox holds: past it the follower is
                // refused, and this machine's memory stays its own.
                f.outboxBytes += s.payload.size() + 64;
                if (f.outboxBytes > kMaxFollowerSubmitted) {
                    broke = true;
                    break;
                }
                f.outbox.push_back(std::move(s));
            } else if (type == Frame::PlayerRequest) {
                wire::Reader r(payload.data(), payload.size());
                const uint32_t token = r.u32();
                if (!r.ok() || f.requests.size() >= kMaxUnusedIds) {
                    broke = true;
                    break;
                }
                f.requests.push_back(token);
            } else if (type == Frame::TailEnd) {
                if (!f.outboxDone) {
                    f.outboxDone = true;
                } else if (t.tailFrom == machine && !t.tailDone) {
                    // A tail that does not bear out its claim passes its
                    // source over, as one that never comes.
                    if (!tailBorneOut()) {
                        t.liars.insert(machine);
                        broke = true;
                        break;
                    }
                    t.tailDone = true;
                }
            } else if ((type == Frame::Entry || type == Frame::Seal) && t.tailFrom == machine && !t.tailDone) {
                if (!takeTailFrame(type, payload)) {
                    t.liars.insert(machine);
                    broke = true;
                    break;
                }
                t.tailBytes += payload.size();
                const auto timeouts = kHandOverWaitTimeouts + t.tailBytes / kTailBytesPerTimeout;
                t.tailLimit = t.tailAsked + static_cast<int64_t>(timeouts) * timeout;
            } else if (type == Frame::Bye) {
                broke = true;
                break;
            }
        }
        if (broke) {
            it = refuseFollower(it);
        } else if ((c.ended && !c.hasFrame()) || now - heardSince(c.lastHeard) > timeout) {
            // After a stop of this machine's own: it went to another.
            movedOnSinceStop |= doubtingStop;
            it = dropFollower(it);
        } else {
            ++it;
        }
    }
    // Gathering: until every machine of the game followed, or the time-out.
    if (t.tailFrom == 0 && !t.tailDone) {
        bool all = true;
        for (const auto& [machine, info] : machines) {
            if (machine == self || machine == t.lostHost || t.passedOver.count(machine)) continue;
            auto f = t.followers.find(machine);
            if (f == t.followers.end() || !f->second.outboxDone) all = false;
        }
        if (!all && now < t.gatherUntil) return;
        if (t.followers.empty() && !probeLaterNonFollowers(now)) return;
        t.probes.clear();
        // The longest sequence: asked of a machine that delivered it.
        uint64_t longest = view.position;
        uint32_t source = 0;
        for (const auto& [machine, f] : t.followers) {
            if (f.outboxDone && f.position > longest && !t.tailRefused.count(machine)) {
                longest = f.position;
                source = machine;
            }
        }
        // One that delivered more and still sends its outbox (a slow machine
        // with much to say) is waited for, as long as it is heard and within
        // the bound of a hand-over: its tail is asked once its outbox is in.
        if (longerStillSending(longest) && now < t.gatherUntil + kHandOverWaitTimeouts * timeout) return;
        if (!source) {
            t.tailDone = true;
        } else {
            uint64_t lowest = view.position;
            for (const auto& [machine, f] : t.followers) lowest = std::min(lowest, f.position);
            askTail(source, lowest);
            t.tailFrom = source;
            // It has answered already: as a successor that said "wait", it
            // gets two time-outs to begin.
            t.tailBy = now + 2 * timeout;
            t.tailAsked = now;
            t.tailBytes = 0;
            t.tailLimit = now + kHandOverWaitTimeouts * timeout;
        }
    }
    if (!t.tailDone && t.tailFrom && now > t.tailBy) {
        t.tailRefused.insert(t.tailFrom);
        t.followers.erase(t.tailFrom);
        t.tailFrom = 0;
        t.tail.clear();
        return;
    }
    if (t.tailDone) startRecovery();
}

bool Session::State::longerStillSending(uint64_t longest) const {
    for (const auto& [machine, f] : takeover->followers) {
        if (!f.outboxDone && f.position > longest && !takeover->tailRefused.count(machine)) return true;
    }
    return false;
}

bool Session::State::othersCouldPlayOn() const {
    const Takeover& t = *takeover;
    size_t others = 0;
    for (const auto& [machine, info] : machines)
        others += machine != self && machine != t.lostHost && !t.liars.count(machine);
    return others >= 2;
}

std::vector<uint32_t> Session::State::laterNonFollowers() const {
    const Takeover& t = *takeover;
    std::vector<uint32_t> later;
    if (!othersCouldPlayOn()) return later;
    const uint64_t rank = machines.at(self).rank;
    for (const auto& [machine, info] : machines) {
        if (info.rank > rank && machine != t.lostHost && !t.passedOver.count(machine) && !t.liars.count(machine) &&
            !t.followers.count(machine))
            later.push_back(machine);
    }
    return later;
}

bool Session::State::probeLaterNonFollowers(Clock::time_point now) {
    // Nobody followed. A machine that joined after this one and did not
    // follow may have gone on with others that could not reach this one:
    // then this one gives the game up. Whether it did is asked of it, with a
    // Follow: one that answers at all is there and may hold that game. One
    // with nothing listening, or that says nothing within T (a machine that
    // never follows, or that went away), holds no game this one could find:
    // it is passed over, so that machines that break the rules cannot put
    // the last one that keeps them out of the game.
    Takeover& t = *takeover;
    if (sentBackInHandOver || refusedInHandOver) return true;  // decided on those
    if (!t.probeUntil) {
        t.probeUntil = now + timeout;
        for (uint32_t machine : laterNonFollowers()) {
            const MachineInfo& info = machines.at(machine);
            const int fd = startTcpConnect(settings.localAddress, info.ip, info.port);
            if (fd < 0) {
                t.passedOver.insert(machine);
                continue;
            }
            t.probes[machine] = std::make_unique<Connection>(fd, info.ip, pool);
        }
    }
    for (auto it = t.probes.begin(); it != t.probes.end();) {
        const uint32_t machine = it->first;
        Connection& c = *it->second;
        c.pump();
        bool answered = false;
        Frame type;
        std::string payload;
        for (int n = 0; n < 4 && !answered; ++n) {
            const Connection::Next next = c.nextFrame(type, payload);
            if (next != Connection::Next::Frame) {
                if (next == Connection::Next::Bad) c.ended = true;
                break;
            }
            wire::Reader r(payload.data(), payload.size());
            if (type == Frame::Challenge) {
                c.queue(followFrame(readNonce(r), machine, t.lostHost));
            } else {
                answered = type == Frame::Followed || type == Frame::Refused;
            }
        }
        if (answered) {
            // There: it counts as a machine that did not follow.
            retire(std::move(it->second));
            it = t.probes.erase(it);
        } else if (c.ended) {
            t.passedOver.insert(machine);
            it = t.probes.erase(it);
        } else {
            ++it;
        }
    }
    if (!t.probes.empty() && now < *t.probeUntil) return false;
    for (const auto& [machine, conn] : t.probes) t.passedOver.insert(machine);
    return true;
}

std::vector<Item> Session::State::recoveryItems() {
    // Takes the follower's tail and the followers' outboxes: each item is
    // moved, never copied, so that a long recovery costs no long step.
    Takeover& t = *takeover;
    const bool fromFollower = t.tailFrom != 0;
    uint64_t lowest = view.position;
    for (const auto& [machine, f] : t.followers) lowest = std::min(lowest, f.position);
    t.lowest = lowest;
    // The tail's items addressed to everyone, in their order.
    std::vector<Item> tail;
    auto addFromTail = [&](Item item) {
        if (item.position <= lowest) return false;
        item.replayOf = item.position;
        wire::Reader r(item.payload.data(), item.payload.size());
        switch (item.type) {
            case Frame::Message:
                r.u32();
                if (r.u32() != 0) return false;  // to one machine: that one has it, or its sender
                break;
            case Frame::PlayerAssigned:
                return false;
            case Frame::MachineJoined:
            case Frame::MachineLeft:
                item.except = r.u32();
                break;
            default:
                break;
        }
        tail.push_back(std::move(item));
        return true;
    };
    if (fromFollower) {
        // A follower's submissions (and this machine's) that the tail holds
        // above the lost host's seals come from its own outbox, by count.
        std::map<uint32_t, uint32_t> lastCount;  // of each such origin, in the tail's order
        for (Item& item : t.tail) {
            // Above the lost host's seals the tail is its source's word. The
            // lost host's own Entries waited for its seal at every machine,
            // so nobody delivered them. A follower's own submissions (and
            // this machine's) are what its outbox says, nobody else's word,
            // and keep their place in the tail: the members that delivered
            // them from the lost host heard them there among the others' (a
            // member delivers another's Entry at once). One its outbox
            // lacks, or out of its count order, is left out. What is left
            // there is of machines that went with the host: taken as the
            // source says, so that those who delivered it and those who did
            // not end alike.
            const Submission* mine = nullptr;
            Submission* theirs = nullptr;
            if (item.position > t.tailSealedTo) {
                if (item.origin == t.lostHost) continue;
                auto follower = t.followers.find(item.origin);
                if (item.origin == self || follower != t.followers.end()) {
                    if (item.origin == self) {
                        mine = submissionOf(view.outbox(), item.count);
                    } else {
                        theirs = submissionOf(follower->second.outbox, item.count);
                    }
                    const Submission* said = theirs ? theirs : mine;
                    uint32_t& last = lastCount[item.origin];
                    if (!said || said->type != item.type || item.count <= last) continue;
                    last = item.count;
                }
            }
            if (!addFromTail(std::move(item))) continue;
            if (theirs) tail.back().payload = std::move(theirs->payload);
            if (mine) tail.back().payload = mine->payload;
        }
        t.tail.clear();
    } else {
        // This machine's own in their places, with its outbox's words.
        for (const Item& item : view.tail()) {
            if (Item entry; item.position > lowest && view.entryOf(item, entry)) addFromTail(std::move(entry));
        }
    }
    // What the followers said that the tail does not hold, by origin.
    std::map<uint32_t, std::deque<Item>> said;
    std::set<std::pair<uint32_t, uint32_t>> inTail;  // origin and count
    for (const Item& item : tail) inTail.insert({item.origin, item.count});
    auto addSaid = [&](uint32_t origin, const Submission& s, std::string payload) {
        if (inTail.count({origin, s.count})) return;
        Item item;
        item.origin = origin;
        item.count = s.count;
        item.type = s.type;
        item.payload = std::move(payload);
        said[origin].push_back(std::move(item));
    };
    for (auto& [machine, f] : t.followers) {
        for (Submission& s : f.outbox) addSaid(machine, s, std::move(s.payload));
        f.outbox.clear();
    }
    for (const Submission& s : view.outbox()) addSaid(self, s, s.payload);
    // Each origin's items keep their order: what the tail lacks goes before
    // the first item of the same origin with a higher count.
    std::vector<Item> items;
    for (Item& item : tail) {
        auto& mine = said[item.origin];
        while (!mine.empty() && mine.front().count < item.count) {
            items.push_back(std::move(mine.front()));
            mine.pop_front();
        }
        items.push_back(std::move(item));
    }
    for (auto& [origin, rest] : said) {
        for (Item& item : rest) items.push_back(std::move(item));
    }
    return items;
}

}  // namespace host::net
