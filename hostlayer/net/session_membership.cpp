// A member and its host: the sequence it reads, what it acknowledges, what
// it submits, and dialing the host again after a cut.
#include <algorithm>

#include "hostlayer/net/session_state.h"
#include "hostlayer/net/sockets.h"

namespace host::net {

bool Session::State::say(Frame type, const std::string& payload) {
    if (isHost()) {
        if (const auto to = addressee(type, payload)) ownItem(type, payload, *to);
        return true;
    }
    Submission s{view.nextCount, type, payload};
    const std::string f = s.frame();
    if (!view.addToOutbox(std::move(s))) {
        return false;
    }
    ++view.nextCount;
    // While the host is being dialed again or followed, the outbox goes
    // once the connection is back; while the outbox is being sent again,
    // this goes after it.
    if (hostConn && !following && !takeover && !tailEndOwed && outboxSentTo + 1 == view.lastSubmitted()) {
        hostConn->queue(f);
        outboxSentTo = view.lastSubmitted();
    }
    return true;
}

void Session::State::sendOutboxFrom(uint32_t count, bool thenTailEnd) {
    outboxSentTo = std::max(count, view.outbox().empty() ? 0 : view.outbox().front().count - 1);
    tailEndOwed = thenTailEnd;
    tailEndAfter = view.lastSubmitted();
    sendOutbox();
}

void Session::State::sendOutbox() {
    // A part at a time, as the connection takes it: a long outbox does not
    // make this machine's turn long, nor hold its heartbeats back.
    if (!hostConn || following || takeover) return;
    const auto& outbox = view.outbox();
    // The new host waits for the outbox as it stood when this machine was
    // taken; what the program says after goes after the word.
    auto tailEndIfDue = [this] {
        if (!tailEndOwed || outboxSentTo < tailEndAfter) return;
        hostConn->queue(wire::frame(Frame::TailEnd));
        tailEndOwed = false;
    };
    while (outboxSentTo < view.lastSubmitted() && hostConn->queued() < kFeedWindow && !turnSpent()) {
        tailEndIfDue();
        const uint32_t first = outbox.empty() ? view.nextCount : outbox.front().count;
        if (outboxSentTo + 1 < first) {
            outboxSentTo = first - 1;  // settled meanwhile
            continue;
        }
        hostConn->queue(outbox[outboxSentTo + 1 - first].frame());
        ++outboxSentTo;
    }
    tailEndIfDue();
}

void Session::State::resendPending() {
    for (const auto& [token, f] : pendingFrames) {
        if (!grants.count(token)) hostConn->queue(f);
    }
}

void Session::State::takeEntry(const Item& item) {
    view.position = item.position;
    if (item.ownPlace) {
        // Where this machine's own words stand: a tail it hands a new host
        // holds them there.
        view.keep(item);
        return;
    }
    if (view.deliver(item)) apply(item);
    view.keep(item);
    if (item.type == Frame::MachineLeft) keepLeftProof(item);
    ++framesSinceAck;
    bytesSinceAck += item.payload.size();
}

bool Session::State::handleHostFrame(Frame type, const std::string& payload) {
    wire::Reader r(payload.data(), payload.size());
    switch (type) {
        case Frame::Entry: {
            Item item;
            const uint64_t last = unsealedHeld.empty() ? view.position : unsealedHeld.back().position;
            if (!readEntry(payload, item) || item.position <= last) return false;
            // The host's own Entries wait for its seal: a new host takes
            // nothing of the host's that it cannot check, so nobody must have
            // delivered it. The members' go at once; their origins vouch
            // for them.
            if (unsealedHeld.empty() && (item.origin != hostMachine || item.position <= view.sealedTo())) {
                takeEntry(item);
            } else {
                unsealedHeld.push_back(std::move(item));
            }
            return true;
        }
        case Frame::Numbered: {
            Item item;
            item.position = r.u64();
            item.count = r.u32();
            const uint32_t length = r.u32();
            if (!r.ok() || length == 0 || length > NumberedRun::kMaxLength) return false;
            item.origin = self;
            item.ownPlace = true;
            for (uint32_t i = 0; i < length; ++i, ++item.position, ++item.count) {
                const uint64_t last = unsealedHeld.empty() ? view.position : unsealedHeld.back().position;
                if (item.position <= last) continue;  // sent again after a redial
                if (unsealedHeld.empty()) {
                    takeEntry(item);
                } else {
                    unsealedHeld.push_back(item);
                }
            }
            return true;
        }
        case Frame::Seal:
            if (!takeSeal(payload)) return false;
            while (!unsealedHeld.empty() &&
                   (unsealedHeld.front().origin != hostMachine || unsealedHeld.front().position <= view.sealedTo())) {
                takeEntry(unsealedHeld.front());
                unsealedHeld.pop_front();
                while (!unreliableHeld.empty() && unreliableHeld.front().after <= view.position) {
                    const HeldUnreliable& u = unreliableHeld.front();
                    deliverUnreliable(u.owner, u.from, u.data);
                    unreliableHeld.pop_front();
                }
            }
            if (unsealedHeld.empty()) view.position = std::max(view.position, beatPosition);
            return true;
        case Frame::Heartbeat: {
            const uint64_t position = r.u64();
            const uint64_t settled = r.u64();
            const uint32_t settledCount = r.u32();
            if (!r.ok() || settledCount > view.lastSubmitted()) return false;
            // Not past what waits for a seal.
            beatPosition = std::max(beatPosition, position);
            if (position > view.position && unsealedHeld.empty()) view.position = position;
            view.settle(std::min(settled, view.position));
            view.settleOutbox(settledCount);
            return true;
        }
        case Frame::Message: {
            const uint32_t from = r.u32();
            r.u32();
            if (!r.ok()) return false;
            const uint32_t owner = ownerOf(from);
            if (!owner || owner == self) return true;
            if (unsealedHeld.empty()) {
                deliverUnreliable(owner, from, r.rest());
            } else if (unreliableHeld.size() < kMaxUnreliableHeld) {
                // It came after what waits for a seal, and must not pass it;
                // past the bound it goes, as unreliable messages may.
                unreliableHeld.push_back({unsealedHeld.back().position, owner, from, std::string(r.rest())});
            }
            return true;
        }
        case Frame::TailRequest: {
            const uint64_t from = r.u64();
            if (!r.ok()) return false;
            answerTail(from);
            return true;
        }
        case Frame::PlayerAssigned: {
            const uint32_t token = r.u32();
            const uint32_t id = r.u32();
            if (!r.ok()) return false;
            if (pending.count(token)) {
                grants[token] = validId(id) ? id : 0;
                changed.notify_all();
            }
            return true;
        }
        case Frame::Refused:
            loseSession();
            return true;
        case Frame::Bye:
            hostLeft = true;
            return true;
        case Frame::Challenge:
        case Frame::Resumed:
        case Frame::Followed:
            return true;
        default:
            return true;
    }
}

void Session::State::memberHeartbeat(bool beat) {
    if (!hostConn || hostConn->dead) return;
    if (beat || framesSinceAck >= kAckFrames || bytesSinceAck >= kAckBytes) {
        wire::Writer w;
        w.u64(view.position);
        hostConn->queue(wire::frame(Frame::Heartbeat, w.data()));
        framesSinceAck = 0;
        bytesSinceAck = 0;
    }
}

void Session::State::serveHost(Clock::time_point now) {
    Connection& c = *hostConn;
    // Past the bound on what its program has not taken, a member reads no
    // more: what follows waits at the host, which drops it past its own.
    const auto drained = c.drainedAt;
    if (events.bytes() > kMaxEventBytes) {
        if (c.readable) c.lastHeard = now;
    } else if (!c.ended && !c.read()) {
        c.ended = true;
    } else if (drained > wokeFromStop && c.lastHeard > drained) {
        // Read after the socket was found empty since this machine last
        // went on: the host's bytes of now.
        hostUnheardSinceStop = false;
    }
    Frame type;
    std::string payload;
    for (int n = 0; n < kFramesPerTurn * 16 && !turnSpent() && !lost && hostConn && !hostLeft; ++n) {
        const Connection::Next next = c.nextFrame(type, payload);
        if (next == Connection::Next::None) break;
        if (next == Connection::Next::Bad || !handleHostFrame(type, payload)) {
            // A host that breaks the rules is no host.
            hostLost(now);
            return;
        }
    }
    if (lost || !hostConn) return;
    if (hostLeft) {
        hostLost(now);
    } else if (c.ended && !c.hasFrame()) {
        startRedial(now);
    } else if (now - heardSince(c.lastHeard) > timeout || (hostUnheardSinceStop && now - wokeFromStop > timeout)) {
        // Nothing heard for the time-out; or, since a stop of this
        // machine's own, only what waited in its socket meanwhile.
        hostLost(now);
    }
}

void Session::State::startRedial(Clock::time_point now) {
    hostConn.reset();
    tailAnswer.reset();
    // What waited for a seal comes again after the redial.
    unsealedHeld.clear();
    unreliableHeld.clear();
    beatPosition = 0;
    redialSince = now;
    nextRedial = now;
    redialConn.reset();
}

void Session::State::serveRedial(Clock::time_point now) {
    if (now - heardSince(redialSince) > timeout) {
        redialConn.reset();
        hostLost(now);
        return;
    }
    if (!redialConn) {
        if (now < nextRedial) return;
        nextRedial = now + timeout / 8;
        const MachineInfo& host = machines[hostMachine];
        const int fd = startTcpConnect(settings.localAddress, host.ip, host.port);
        if (fd < 0) return;
        redialConn = std::make_unique<Connection>(fd, host.ip, pool);
        return;
    }
    Connection& c = *redialConn;
    c.pump();
    Frame type;
    std::string payload;
    while (redialConn) {
        const Connection::Next next = c.nextFrame(type, payload);
        if (next == Connection::Next::None) break;
        wire::Reader r(payload.data(), payload.size());
        if (next == Connection::Next::Bad) {
            c.ended = true;
            break;
        }
        if (type == Frame::Challenge) {
            const Nonce nonce = readNonce(r);
            wire::Writer w;
            w.id(instance).u32(self).u64(view.position);
            writeSignature(w, prove(nonce, Frame::Redial, hostMachine));
            c.queue(wire::frame(Frame::Redial, w.data()));
        } else if (type == Frame::Resumed) {
            const uint32_t taken = r.u32();
            if (!r.ok()) {
                c.ended = true;
                break;
            }
            // The host is there: those that followed this machine meanwhile
            // go back to it.
            answerWaitingFollowers(2);
            hostConn = std::move(redialConn);
            hostConn->lastHeard = now;
            hostUnheardSinceStop = false;
            handOverEnded();
            // What the host did not take comes again, in order.
            sendOutboxFrom(taken, false);
            resendPending();
            return;
        } else if (type == Frame::Followed) {
            // The host this machine followed was still taking over, and
            // takes it as its follower again.
            const uint8_t answer = r.u8();
            if (!r.ok() || answer == 3) {
                loseSession();
                return;
            }
            if (answer == 0) {
                handOverTaken(0);
                takenBy(std::move(redialConn), hostMachine, now);
                return;
            }
        } else if (type == Frame::Refused) {
            loseSession();
            return;
        }
    }
    if (redialConn && redialConn->ended) {
        // Nothing listens where the host did: it is gone. So it is there
        // for nobody: a successor that sent this machine back to it had not
        // found that out yet, or lied, and that counts against this machine
        // no more.
        const bool missing = redialConn->connectRefused();
        redialConn.reset();
        if (missing) {
            sentBackInHandOver = false;
            hostLost(now);
        }
    }
}

}  // namespace host::net
