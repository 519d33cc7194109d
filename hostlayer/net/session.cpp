#include "hostlayer/net/session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <new>

#include "hostlayer/net/session_state.h"
#include "hostlayer/net/sockets.h"

namespace host::net {

Session::State::~State() {
    stop();
    links.clear();
    closeSocket(listener, false);
    closeSocket(searchSocket, false);
    if (wakeRead >= 0) ::close(wakeRead);
    if (wakeWrite >= 0) ::close(wakeWrite);
}

bool Session::State::openListener() {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    wakeRead = fds[0];
    wakeWrite = fds[1];
    listener = listenTcpOn(settings.localAddress, 0, 16);
    if (listener < 0) return false;
    setNonBlocking(listener);
    uint32_t ip;
    return localAddress(listener, ip, listenPort);
}

void Session::State::start() {
    thread = std::thread([this] {
        try {
            run();
        } catch (const std::bad_alloc&) {
            // Out of memory outside any one link: this machine cannot go on.
            std::lock_guard lock(mutex);
            try {
                loseSession();
            } catch (const std::bad_alloc&) {
                // Lost all the same, without the event.
            }
            changed.notify_all();
        }
    });
}

void Session::State::stop() {
    {
        std::lock_guard lock(mutex);
        if (stopping) return;
        stopping = true;
        if (!lost) broadcast(Frame::Bye, {});
    }
    wakeThread();
    if (thread.joinable()) thread.join();
    sendRemaining(Clock::now());
}

void Session::State::sendRemaining(Clock::time_point start) {
    // What is still queued goes out before the links close, so that every
    // peer gets all this machine said, up to its Bye, once it reads on: a
    // peer that hears of this departure reads its link to the end. Done
    // when the peers have acknowledged it all, or after a time-out without
    // progress (four at the most: a loaded peer may take its time). What
    // they send meanwhile is dropped, so that the close resets nothing.
    const auto latest = start + 4 * timeout;
    auto deadline = start + timeout;
    size_t leftBefore = SIZE_MAX;
    std::vector<pollfd> fds;
    std::vector<Link*> polled;
    for (;;) {
        fds.clear();
        polled.clear();
        size_t left = 0;
        for (auto& l : links) {
            if (l->dead || l->fd < 0) continue;
            if (!l->flush()) continue;
            const size_t unsent = l->queued() + l->unacknowledged();
            if (unsent == 0) continue;
            left += unsent;
            fds.push_back({l->fd, static_cast<short>(POLLIN | (l->writing() ? POLLOUT : 0)), 0});
            polled.push_back(l.get());
        }
        const auto now = Clock::now();
        if (left < leftBefore) {
            leftBefore = left;
            deadline = std::min(latest, std::max(deadline, now + timeout));
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        if (fds.empty() || wait <= 0) return;
        // Acknowledgements show in no event: look again every few milliseconds.
        ::poll(fds.data(), fds.size(), static_cast<int>(std::min<long long>(wait, 20)));
        for (size_t i = 0; i < polled.size(); ++i) {
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR) && !polled[i]->discardInput()) polled[i]->dead = true;
        }
    }
}

void Session::State::wakeThread() {
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeWrite, &b, 1);
}

Link* Session::State::linkOf(uint32_t machine) {
    for (auto& l : links) {
        if (!l->dead && l->machine == machine) return l.get();
    }
    return nullptr;
}

void Session::State::sendTo(Link& link, Frame type, const std::string& payload) {
    sendFrame(link, type, wire::frame(type, payload));
}

void Session::State::sendFrame(Link& link, Frame type, const std::string& frame) {
    // What cannot be kept for a machine's link drops that link.
    if (link.machine && countedFrame(type) && !count(link.machine, frame)) return;
    link.queue(frame);
}

void Session::State::broadcast(Frame type, const std::string& payload) {
    const std::string f = wire::frame(type, payload);
    const std::vector<uint32_t> broken = brokenLinks.machines();
    for (auto& l : links) {
        if (!l->dead && l->machine) sendFrame(*l, type, f);
    }
    for (uint32_t machine : broken) keepFor(machine, f);
}

std::string Session::State::playersOf(uint32_t machine) const {
    wire::Writer w;
    const std::vector<const Player*> own = players.ownedBy(machine);
    w.u32(machine).u32(static_cast<uint32_t>(own.size()));
    for (const Player* p : own) w.u32(p->id).name(p->name);
    return w.data();
}

uint32_t Session::State::grantTo(uint32_t machine) {
    if (!ids || hostMachine != self) return 0;
    const auto now = Clock::now();
    if (machine == self) {
        if (players.countOf(self) >= kMaxPlayersPerMachine) return 0;
        uint32_t id = ids->take(now);
        // The id of a player whose end this machine's program has not taken
        // yet would come back to it as its own player's: it rests again.
        while (id && departureUnread(id)) {
            ids->retire(id, 0, now);
            id = ids->take(now);
        }
        // An id again in use that another host issued: the members take it
        // as this host's only when told.
        if (id && id >> kCounterBits != self) {
            wire::Writer w;
            w.u32(id).u32(self);
            broadcast(Frame::PlayerGranted, w.data());
        }
        return id;
    }
    const size_t unused = granted.countOf(machine);
    if (unused >= kMaxUnusedIds || players.countOf(machine) + unused >= kMaxPlayersPerMachine ||
        ids->restingOf(machine, now) >= kMaxChurn || players.size() - players.countOf(self) + granted.size() >= kMaxListed)
        return 0;
    if (auto it = members.find(machine); it != members.end() && playersAt(it->second.ip) >= kMaxPlayersPerAddress)
        return 0;
    const uint32_t id = ids->take(now);
    if (!id) return 0;
    granted.grant(id, machine);
    // Every member hears of the grant before the grantee can announce it.
    wire::Writer w;
    w.u32(id).u32(machine);
    broadcast(Frame::PlayerGranted, w.data());
    return id;
}

bool Session::State::departureUnread(uint32_t id) const {
    return std::any_of(events.begin(), events.end(), [id](const Queued& q) {
        return q.event.kind == SessionEvent::Kind::PlayerDestroyed && q.event.player == id;
    });
}

void Session::State::playerGone(uint32_t id, uint32_t owner) {
    players.remove(id);
    if (ids && hostMachine == self) ids->retire(id, owner, Clock::now());
}

void Session::State::deliver(SessionEvent event, Link* from) {
    Queued q{std::move(event), nullptr, 0};
    if (from) {
        q.inbox = from->inbox;
        q.cost = q.event.data.size() + q.event.name.size() + kEventOverhead;
        q.inbox->add(q.cost);
    }
    events.push_back(std::move(q));
}

void Session::State::addPlayer(uint32_t id, uint32_t owner, const std::string& playerName, Link* from) {
    players.add(id, owner, playerName);
    if (owner != self) deliver({SessionEvent::Kind::PlayerCreated, id, playerName, {}}, from);
}

Session::State::Verdict Session::State::judgeAnnouncement(uint32_t id, uint32_t from) const {
    if (!validId(id)) return Verdict::Refuse;
    if (const Player* p = players.find(id)) {
        if (p->owner == from) return Verdict::Known;
        // The host issued the id again: its former owner's leave may still be on its way here.
        return hostMachine == self ? Verdict::Refuse : Verdict::Wait;
    }
    if (players.countOf(from) >= kMaxPlayersPerMachine) return Verdict::Refuse;
    // An older host tells nobody of its grants: its members take announcements on trust.
    if (!hostConfirms) return Verdict::Accept;
    if (auto holder = granted.holder(id); holder && *holder == from) return Verdict::Accept;
    // The host's own players, from its own range.
    if (id >> kCounterBits == from && from == hostMachine) return Verdict::Accept;
    // The host knows every grant it made; a member may not have heard of one yet.
    return hostMachine == self ? Verdict::Refuse : Verdict::Wait;
}

Session::State::Verdict Session::State::judgeHostLeft(const Link::Announced& word, Clock::time_point told) {
    // Lost here too, by its link or its silence: what the link told is known.
    if (hostMachine != word.leftHost) return Verdict::Known;
    // A host that fell silent is dropped within a time-out of its last
    // frame, which came before its successor noticed the silence; one still
    // heard two time-outs after is alive, and the successor's word was false.
    // Heard means a frame that arrived after the word: what had arrived
    // before may be read late, from a link held meanwhile.
    const Link* host = linkOf(word.leftHost);
    const bool heard = host && host->taken() > word.hostArrived;
    return heard && Clock::now() - told > 2 * timeout ? Verdict::Refuse : Verdict::Wait;
}

bool Session::State::settleAwaiting(Link& link) {
    while (!link.awaiting.empty()) {
        const Link::Announced& a = link.awaiting.front();
        if (a.departing) {
            // The host's word on a departure waits until the machine's own
            // link has given up what it held.
            if (const Link* gone = linkOf(a.departing); gone && gone->leaving) return true;
            // The host's word that follows may have given its number to a
            // newcomer, taken ahead: that one stays.
            if (auto m = members.find(a.departing); m != members.end() && !m->second.joinedAhead)
                dropMachine(a.departing);
            link.awaiting.pop_front();
            link.awaitingSince = Clock::now();
            continue;
        }
        const Verdict verdict =
            a.leftHost ? judgeHostLeft(a, link.awaitingSince) : judgeAnnouncement(a.id, link.machine);
        switch (verdict) {
            case Verdict::Accept:
                granted.erase(a.id);
                addPlayer(a.id, link.machine, a.name, &link);
                break;
            case Verdict::Known:
                break;
            case Verdict::Refuse:
                return false;
            case Verdict::Wait:
                // An id not granted to this machine within a time-out is not
                // its own; the host's end waits as judged above.
                return a.leftHost || Clock::now() - link.awaitingSince <= timeout;
        }
        if (a.frame) ledger.received(link.machine, 0);
        link.awaiting.pop_front();
        link.awaitingSince = Clock::now();
    }
    return true;
}

bool Session::State::takePlayers(Link& link, wire::Reader& r) {
    const uint32_t machine = r.u32();
    const uint32_t n = r.u32();
    if (!r.ok() || machine != link.machine) return false;
    if (link.awaiting.empty()) link.awaitingSince = Clock::now();
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t id = r.u32();
        std::string playerName = r.name();
        if (!r.ok() || !validId(id)) return false;
        // The host's own players are as it says; the others' as the host
        // granted them, once it has said so.
        if (machine == hostMachine) {
            const Player* known = players.find(id);
            if (known && known->owner != machine) return false;
            if (!known) addPlayer(id, machine, playerName, &link);
        } else {
            link.awaiting.push_back({id, playerName});
        }
    }
    link.lastHeard = Clock::now();
    return settleAwaiting(link);
}

bool Session::State::handle(Link& link, Frame type, const std::string& payload) {
    wire::Reader r(payload.data(), payload.size());
    if (!link.machine) return handleUnverified(link, type, r);
    const uint32_t from = link.machine;
    const bool fromHost = from == hostMachine;
    // A newcomer speaks on the link of its greeting only once it has taken
    // the answer, with this machine's players: nothing more is owed it.
    unlinked.linked(from);
    // A mended link starts with the other machine's players.
    if (link.expectsPlayers) {
        link.expectsPlayers = false;
        if (type == Frame::HelloAck) return takePlayers(link, r);
    }
    // Counted once handled; what waits for the host's word, once settled.
    const bool waits = type == Frame::PlayerCreated || (type == Frame::MachineLeft && !fromHost);
    if (countedFrame(type) && !waits) ledger.received(from, payload.size());
    switch (type) {
        case Frame::Heartbeat: {
            // How many frames of this machine the other has handled (an
            // older machine says nothing).
            if (r.atEnd()) return true;
            const uint32_t count = r.u32();
            return r.ok() && ledger.acknowledged(from, count);
        }
        case Frame::Bye:
            link.closing = true;
            link.unmendable = true;
            succession.left(from);
            // The host's own link with that machine may be held for its
            // program, the Bye behind what waits: it is told.
            if (!fromHost && hostMachine != self) {
                if (Link* host = linkOf(hostMachine)) {
                    wire::Writer w;
                    w.u32(from);
                    sendTo(*host, Frame::ByeHeard, w.data());
                }
            }
            return true;
        case Frame::ByeHeard: {
            const uint32_t machine = r.u32();
            if (!r.ok()) return false;
            // Only the host reads on; a report may reach a machine that just
            // stopped being host.
            if (hostMachine == self && machine != from) readOnForBye(machine);
            return true;
        }
        case Frame::LinkLost: {
            const uint32_t machine = r.u32();
            if (!r.ok() || machine == from) return false;
            // Only the host decides; a report may reach a machine that just
            // stopped being host.
            if (hostMachine == self) judgeLinkLost(from, machine);
            return true;
        }
        case Frame::Follow: {
            const uint32_t host = r.u32();
            if (!r.ok()) return false;
            if (host == self) succession.followed(from);
            // The host has left for that machine: what it sent here before
            // its end is read, though this machine's program lags.
            if (host == self && hostMachine != self) {
                if (Link* old = linkOf(hostMachine)) old->readToEnd(Clock::now() + timeout, Link::kMaxDepartingRead);
            }
            return true;
        }
        case Frame::MachineJoined: {
            Joined j;
            if (!fromHost || !readJoined(r, j)) return false;
            if (!takenAhead(link, payload)) {
                if (j.machine != self && !members.count(j.machine)) addMember(j);
            } else if (auto m = members.find(j.machine); m != members.end()) {
                m->second.joinedAhead = false;
            }
            return true;
        }
        case Frame::MachineLeft: {
            const uint32_t machine = r.u32();
            if (!r.ok()) return false;
            if (!fromHost) {
                // The host's successor may tell of the host's end before this
                // machine has noticed it; anyone else speaks out of turn. It is
                // believed only once this machine has lost the host itself:
                // until then the successor is not heard on.
                if (machine == self || machine != hostMachine || successorOf(hostMachine) != from) return false;
                if (link.awaiting.empty()) link.awaitingSince = Clock::now();
                Link* host = linkOf(machine);
                link.awaiting.push_back({0, {}, machine, host ? host->arrived() : 0, true});
                // What the host sent before its end is read meanwhile, though
                // this machine's program lags: the host may be waiting to
                // send the rest before it closes.
                if (host) host->readToEnd(Clock::now() + timeout, Link::kMaxDepartingRead);
                return settleAwaiting(link);
            }
            // The host waits for every member to have handled a leave
            // before the number serves a newcomer.
            leaveHandled = true;
            if (auto m = members.find(machine); m != members.end() && m->second.joinedAhead) return true;
            if (machine == self) {
                loseSession();
            } else if (Link* gone = linkOf(machine); gone && gone != &link && gone->awaiting.empty()) {
                // What that machine sent here before it left comes first: its
                // link is read to its end, and the host is heard on after. A
                // link held for the host's word cannot be read on: it goes now.
                readBeforeDeparture(*gone, false);
                gone->unmendable = true;
                link.awaitingSince = Clock::now();
                link.awaiting.push_back({0, {}, 0, 0, false, machine});
                return settleAwaiting(link);
            } else if (machine != from) {
                dropMachine(machine);
            }
            return true;
        }
        case Frame::PlayerRequest: {
            const uint32_t token = r.u32();
            const std::string playerName = r.name();
            if (!r.ok()) return false;
            if (!takenAhead(link, payload)) answerRequest(link, token);
            return true;
        }
        case Frame::PlayerAssigned: {
            const uint32_t token = r.u32();
            const uint32_t id = r.u32();
            if (!fromHost || !r.ok()) return false;
            return takenAhead(link, payload) || takeAssigned(token, id);
        }
        case Frame::PlayerCreated: {
            const uint32_t id = r.u32();
            const std::string playerName = r.name();
            if (!r.ok() || !validId(id)) return false;
            // Taken only as the host granted it; until the host's word has
            // come, this link waits.
            if (link.awaiting.empty()) link.awaitingSince = Clock::now();
            link.awaiting.push_back({id, playerName, 0, 0, true});
            return settleAwaiting(link);
        }
        case Frame::PlayerGranted: {
            const uint32_t id = r.u32();
            const uint32_t machine = r.u32();
            if (!r.ok() || !validId(id) || machine == 0 || machine > kMaxMachine) return false;
            // Only the host's word counts: a successor that took over is
            // heard once this machine has lost the host itself. No more is
            // kept than a host may give.
            if (fromHost && !takenAhead(link, payload)) grantHeard(id, machine);
            return true;
        }
        case Frame::PlayerDestroyed: {
            const uint32_t id = r.u32();
            if (!r.ok()) return false;
            const Player* p = players.find(id);
            if (!p) return true;
            if (p->owner != from) return false;
            playerGone(id, from);
            deliver({SessionEvent::Kind::PlayerDestroyed, id, {}, {}}, &link);
            return true;
        }
        case Frame::Message: {
            const uint32_t sender = r.u32();
            const uint32_t to = r.u32();
            if (!r.ok()) return false;
            const Player* p = players.find(sender);
            if (!p || p->owner != from) return false;
            if (to != 0) {
                const Player* q = players.find(to);
                if (!q || q->owner != self) return true;
            }
            deliver({SessionEvent::Kind::Message, sender, {}, r.rest()}, &link);
            return true;
        }
        default:
            return static_cast<uint8_t>(type) > static_cast<uint8_t>(Frame::PlayerGranted);
    }
}

bool Session::State::readJoined(wire::Reader& r, Joined& j) const {
    j.machine = r.u32();
    j.ip = r.u32();
    j.port = r.u16();
    // An older host tells no secret.
    j.secret = r.atEnd() ? kNoSecret : readSecret(r);
    return r.ok() && j.machine != 0 && j.machine <= kMaxMachine;
}

void Session::State::addMember(const Joined& j) {
    members[j.machine] = {j.ip, j.port, j.secret, ++joinsHeard};
    // Until the newcomer speaks on a link with this machine, it may
    // not have heard of this machine's players. When this machine
    // joined later, it redials a newcomer that has not greeted it
    // within half a time-out of its Welcome; otherwise that is the
    // newcomer's part.
    unlinked.expect(j.machine, self > j.machine ? Clock::now() + timeout / 2 : Clock::time_point::max());
    // A greeting that does not prove this machine waits on: this may
    // be the number's earlier holder, whose leave comes next. It has
    // until the time-out of its connect.
    for (auto& l : links) {
        if (!l->dead && !l->machine && l->claimed == j.machine &&
            greetingProves(j.ip, j.secret, l->peerIp, l->claimedSecret)) {
            verify(*l, j.machine);
            break;
        }
    }
}

void Session::State::grantHeard(uint32_t id, uint32_t machine) {
    // A grant taken ahead comes again on a mended link: one already
    // announced is not kept twice.
    if (const Player* p = players.find(id); p && p->owner == machine) return;
    // No more is kept than a host may give.
    if (machine != self && granted.countOf(machine) < kMaxPlayersPerMachine && granted.size() < kMaxListed)
        granted.grant(id, machine);
}

void Session::State::answerRequest(Link& link, uint32_t token) {
    const uint32_t id = grantTo(link.machine);
    wire::Writer w;
    w.u32(token).u32(id);
    sendTo(link, Frame::PlayerAssigned, w.data());
}

bool Session::State::takeAssigned(uint32_t token, uint32_t id) {
    auto it = pending.find(token);
    if (it == pending.end()) return true;
    if (id && !validId(id)) return false;
    granted.erase(id);
    if (id && players.find(id)) {
        // The host has seen its former owner's player go; this
        // machine has not heard of that yet.
        const uint32_t stale = id;
        players.remove(stale);
        deliver({SessionEvent::Kind::PlayerDestroyed, stale, {}, {}});
    }
    if (id) {
        addPlayer(id, self, it->second);
        wire::Writer w;
        w.u32(id).name(it->second);
        broadcast(Frame::PlayerCreated, w.data());
    }
    grants[token] = id;
    pending.erase(it);
    changed.notify_all();
    return true;
}

bool Session::State::takenAhead(const Link& link, const std::string& payload) const {
    return link.taken() - wire::kHeaderSize - payload.size() < link.handledAhead;
}

void Session::State::takeWordAhead(Link& link) {
    // What costs the program nothing and cannot wait for it is taken ahead
    // of the frames for the program, which keep their turn: the host's word
    // on others (what waits on it elsewhere: a newcomer's greeting, another
    // machine's new player) and its answers to this machine's requests.
    // Where the effect could depend on the frames before it (a number whose
    // earlier holder's leave is still to be taken, an id whose player's end
    // is still to come), looking ahead stops.
    const uint64_t from = std::max(link.handledAhead, link.taken());
    link.handledAhead = link.lookAhead(from, [&](Frame type, std::string_view payload) {
        wire::Reader r(payload.data(), payload.size());
        if (type == Frame::MachineJoined) {
            Joined j;
            if (!readJoined(r, j)) return false;
            if (members.count(j.machine)) {
                hurryDeparture(j.machine);
                return false;
            }
            if (j.machine != self) {
                addMember(j);
                members[j.machine].joinedAhead = true;
            }
        } else if (type == Frame::PlayerGranted) {
            const uint32_t id = r.u32();
            const uint32_t machine = r.u32();
            if (!r.ok() || !validId(id) || machine == 0 || machine > kMaxMachine) return false;
            if (const Player* p = players.find(id); p && p->owner != machine) hurryDeparture(p->owner);
            grantHeard(id, machine);
        } else if (type == Frame::PlayerAssigned) {
            const uint32_t token = r.u32();
            const uint32_t id = r.u32();
            if (!r.ok() || (id && (!validId(id) || players.find(id)))) return false;
            takeAssigned(token, id);
        }
        return true;
    });
}

void Session::State::hurryDeparture(uint32_t machine) {
    // The host gave the machine's number, or the id of one of its players,
    // to another while its link here is read out: what reached this machine
    // is read, and no more is waited for, or a machine that keeps its link
    // alive would keep the newcomer from linking here, or its player from
    // being taken.
    if (Link* gone = linkOf(machine); gone && gone->leaving) gone->quietEnds = true;
}

void Session::State::takeRequestsAhead(Link& link) {
    // A member's request for a player id is answered though the program
    // lags behind that member's messages: the member waits one time-out.
    // Looking ahead stops at the end of one of its players, which the
    // host's bounds on its players and churn would not count yet, and
    // where the turn's time ends: the next turn goes on from there.
    const uint64_t from = std::max(link.handledAhead, link.taken());
    link.handledAhead = link.lookAhead(from, [&](Frame type, std::string_view payload) {
        if (type == Frame::PlayerDestroyed || turnSpent()) return false;
        if (type == Frame::PlayerRequest) {
            wire::Reader r(payload.data(), payload.size());
            const uint32_t token = r.u32();
            r.name();
            if (!r.ok()) return false;
            answerRequest(link, token);
        }
        return true;
    });
}

bool Session::State::readsAhead(const Link& link) const {
    if (!link.machine || link.ended) return false;
    // Read on while it waits for a departure even as it is read to its end
    // itself: the host's word on others waits for neither.
    if (waitsForDeparture(link)) return link.roomAhead();
    if (!link.mayReadAhead()) return false;
    // A host reads on behind one member's messages, not behind a crowd's:
    // with all inboxes past their bound, what members send waits.
    if (hostMachine == self)
        return link.held() && link.awaiting.empty() && !link.inbox->poolFull() &&
               membersReadAhead < kMaxMembersReadAhead;
    // Held for the program: the host's word on others does not wait for it.
    return link.machine == hostMachine && link.awaiting.empty() && link.held();
}

bool Session::State::waitsForDeparture(const Link& link) const {
    return link.machine && link.machine == hostMachine && hostMachine != self && !link.awaiting.empty() &&
           link.awaiting.front().departing != 0;
}

void Session::State::dropMachine(uint32_t machine) {
    for (auto& l : links) {
        // Forgotten here and now: pruning the link must not drop the machine
        // again, when its number may already name a newcomer.
        if (l->machine == machine) {
            l->dead = true;
            l->machine = 0;
        }
    }
    const bool known = members.erase(machine) > 0;
    const bool wasHost = machine == hostMachine;
    if (machine == hostCheck.host()) hostCheck.stop();
    brokenLinks.forget(machine);
    ledger.forget(machine);
    listenerProbes.forget(machine);
    // Never announced, so no player has these ids: a host issues them again
    // at once (members hear of the new grant, which replaces the old).
    for (uint32_t id : granted.dropMachine(machine)) {
        if (ids && hostMachine == self) ids->giveBack(id);
    }
    // Its number may serve a newcomer, which must not inherit its churn.
    if (ids && hostMachine == self) ids->forgetChurnOf(machine);
    const std::vector<uint32_t> gone = players.removeOwner(machine);
    for (uint32_t id : gone) {
        // Players that went with their machine do not count as its churn: its
        // number may serve a newcomer.
        if (ids && hostMachine == self) ids->retire(id, 0, Clock::now());
        deliver({SessionEvent::Kind::PlayerDestroyed, id, {}, {}});
    }
    if (!known) return;
    if (machine == hostMachine) {
        const uint32_t next = successorOf(machine);
        hostMachine = next;
        if (next == self) {
            becomeHost();
        } else {
            // The new host checks that everyone it knows follows it.
            wire::Writer w;
            w.u32(next);
            sendToMachine(next, Frame::Follow, w.data());
            // One whose link here is broken takes it back, or it went with
            // the old host: the next in line takes over then.
            if (!linkOf(next)) hostCheck.start(next, Clock::now());
        }
        if (next != self) {
            for (const auto& [token, playerName] : pending) {
                wire::Writer w;
                w.u32(token).name(playerName);
                sendToMachine(next, Frame::PlayerRequest, w.data());
            }
        }
    }
    if (hostMachine == self) {
        succession.dropped(machine);
        wire::Writer w;
        w.u32(machine);
        broadcast(Frame::MachineLeft, w.data());
        if (!wasHost) {
            freedMachines.push_back({machine, ++leavesTold});
            for (auto& [m, member] : members) {
                // Bounded: a member this far behind is taken to have heard
                // the oldest.
                if (member.leavesUnheard.size() >= kMaxLeavesUnheard) member.leavesUnheard.pop_front();
                member.leavesUnheard.push_back({ledger.sentTo(m), leavesTold});
            }
        }
    }
}

void Session::State::readOnForBye(uint32_t machine) {
    // A member heard that machine's Bye. Its link here may be held for this
    // machine's program, the Bye behind what waits: the link is read past
    // its bound as a departing machine's is, while that machine still sends
    // what it had queued, so its last frames and its Bye come in, and its
    // departure after them. The link is not dropped for the report: a false
    // one costs this reading alone, which is done once.
    if (Link* link = linkOf(machine); link && !link->leaving)
        link->readToEnd(Clock::now() + timeout, Link::kMaxDepartingRead);
}

void Session::State::readBeforeDeparture(Link& link, bool quiet) {
    link.readToEnd(Clock::now() + timeout, Link::kMaxDepartingRead);
    link.leaving = true;
    link.quietEnds = quiet;
}

uint32_t Session::State::successorOf(uint32_t leaving) const {
    // The earliest-joined machine still linked takes over; every machine
    // works this out alike, so no election is needed. One whose link is read
    // to its end is on its way out. A member whose link to this machine is
    // broken is still in the session: the two mend the link, or the new host
    // decides which of them leaves, and the game does not split in two.
    uint32_t next = self;
    for (const auto& l : links) {
        if (!l->dead && !l->leaving && l->machine && l->machine != leaving && l->machine < next) next = l->machine;
    }
    for (uint32_t machine : brokenLinks.machines()) {
        if (machine != leaving && machine < next) next = machine;
    }
    return next;
}

void Session::State::becomeHost() {
    nextMachine = self + 1;
    freedMachines.clear();
    for (const auto& [m, member] : members) nextMachine = std::max(nextMachine, m + 1);
    for (auto& l : links) {
        if (l->machine) nextMachine = std::max(nextMachine, l->machine + 1);
    }
    ids.emplace(self, timeout);
    searchSocket = openUdpOn(settings.localAddress, settings.enumerationPort);
    std::set<uint32_t> known;
    for (const auto& [m, member] : members) known.insert(m);
    // Followers notice the old host's end up to a time-out apart.
    succession.start(std::move(known), Clock::now() + 2 * timeout);
    deliver({SessionEvent::Kind::HostMigrated, 0, {}, {}});
    grantPending();
}

void Session::State::grantPending() {
    for (const auto& [token, playerName] : pending) {
        const uint32_t id = grantTo(self);
        if (id) {
            addPlayer(id, self, playerName);
            wire::Writer w;
            w.u32(id).name(playerName);
            broadcast(Frame::PlayerCreated, w.data());
        }
        grants[token] = id;
    }
    pending.clear();
    changed.notify_all();
}

void Session::State::loseSession() {
    if (lost) return;
    lost = true;
    for (auto& l : links) l->dead = true;
    deliver({SessionEvent::Kind::SessionLost, 0, {}, {}});
    closeSocket(searchSocket, false);
    searchSocket = -1;
    changed.notify_all();
}

bool Session::State::processFrames(Link& link) {
    Frame type;
    std::string payload;
    for (;;) {
        // Announcements waiting for the host's word hold back what follows them.
        if (!settleAwaiting(link)) return false;
        if (!link.awaiting.empty()) return true;
        // A full inbox leaves the rest for later, unless the stream ended:
        // what is left of it then is bounded by one read.
        if (link.held() && !link.ended) return true;
        // So does the end of this link's share of the turn, or of the turn.
        if (link.framesThisTurn >= framesAllowed || turnSpent()) return true;
        switch (link.nextFrame(type, payload)) {
            case Link::Next::None:
                return true;
            case Link::Next::Bad:
                return false;
            case Link::Next::Frame:
                ++link.framesThisTurn;
                if (link.machine) link.lastHeard = Clock::now();
                if (!handle(link, type, payload)) return false;
                if (link.dead || link.closing) return true;
        }
    }
    return true;
}

void Session::State::serveSearches() {
    char buf[2048];
    for (;;) {
        uint32_t ip;
        int port;
        const int n = receiveDatagram(searchSocket, buf, sizeof buf, ip, port);
        if (n < 0) return;
        const std::string answer = enumerationAnswer(buf, n, instance, listenPort, name);
        if (!answer.empty()) sendDatagram(searchSocket, answer.data(), static_cast<int>(answer.size()), ip, port);
    }
}

void Session::State::acceptLinks() {
    for (int n = 0; n < kMaxAcceptsPerTurn; ++n) {
        const int fd = acceptTcp(listener);
        if (fd < 0) return;
        uint32_t ip;
        int port;
        if (!peerAddress(fd, ip, port) || !makeRoomFor(ip)) {
            closeSocket(fd, true);
            continue;
        }
        setNonBlocking(fd);
        links.push_back(std::make_unique<Link>(fd, ip, inboxes));
    }
}

bool Session::State::makeRoomFor(uint32_t ip) {
    // Connections that others opened here and that are not yet a machine's.
    // A greeting that waits for the host's word counts too: anyone who knows
    // a member's number can make one that never proves itself. This
    // machine's own redials are not others' to crowd out.
    auto waiting = [](const Link& l) { return !l.dead && !l.machine && !l.relinking; };
    auto count = [&] {
        std::pair<size_t, size_t> n{0, 0};  // in all, from `ip`
        for (auto& l : links) {
            if (!waiting(*l)) continue;
            ++n.first;
            n.second += l->peerIp == ip;
        }
        return n;
    };
    std::pair<size_t, size_t> n = count();
    if (n.first < kMaxUnverifiedLinks && n.second < kMaxUnverifiedPerAddress) return true;
    // A greeting that has arrived wins over links that have not greeted:
    // take what waits on them first.
    for (auto& l : links) {
        if (waiting(*l) && !l->claimed) serveLink(*l, POLLIN);
    }
    n = count();
    const bool perAddress = n.second >= kMaxUnverifiedPerAddress;
    if (n.first < kMaxUnverifiedLinks && !perAddress) return true;
    // The oldest of them (from this address, when it is that address's
    // bound) makes room, whether it greeted or not. A true newcomer whose
    // greeting is closed this way takes the link as broken and redials, or
    // the host decides (step 5 of joining in session_protocol.md).
    for (auto& l : links) {
        if (!waiting(*l) || (perAddress && l->peerIp != ip)) continue;
        l->abort();
        return true;
    }
    return false;
}

void Session::State::pruneLinks(Clock::time_point now) {
    size_t members = 0, silentMembers = 0, leaving = 0;
    for (auto& l : links) {
        // A frame begun and not finished within the time-out breaks the rules.
        if (!l->dead && l->frameOverdue(now, timeout)) l->dead = l->unmendable = true;
        // A member is heard while its bytes arrive, though a large frame may
        // take a busy machine longer than the time-out to read. A link left
        // unread for a full inbox, or for the host's word, is silent only
        // when nothing reaches its socket either: its frames wait.
        if (l->machine || l->held() || !l->awaiting.empty())
            l->lastHeard = std::max(l->lastHeard, l->lastArrival(now));
        // An unverified link's time runs from its connect: it has until the
        // time-out to greet, whatever it sends.
        // One whose stream ended and that waits for the host's word hears
        // no more: it waits for what this machine learns elsewhere.
        const bool silent = now - l->lastHeard > timeout && !(l->ended && !l->awaiting.empty());
        // A member's link left unread for its program that falls silent
        // first gives up what reached its socket, past the inbox bound (one
        // held for the host's word has nothing it may give yet); a departing
        // one that falls silent gives no more than that. So does one with
        // bytes still unread, though no longer held: it was held when this
        // turn's reads were done.
        const bool unread = l->held() || l->arrived() > l->taken();
        if (silent && l->machine && !l->dead && l->awaiting.empty() && !lost && (l->leaving || unread)) {
            if (!l->leaving) readBeforeDeparture(*l, true);
            l->quietEnds = l->fellSilent = true;
        }
        if (l->machine && !l->dead) {
            ++members;
            silentMembers += silent || (l->leaving && l->quietEnds);
        }
        if (l->leaving && !l->dead) {
            if (l->readToEndDone(now, l->quietEnds) || (l->closing && !l->writing())) l->dead = true;
            else ++leaving;
            continue;
        }
        if (silent) l->fellSilent = true;
        // A link that is not a machine's is closed with its last word (its
        // leave, a refusal): a reset would throw away what waits unread at
        // the other end. Shut for sending once that has gone, it is closed
        // when the other end closes too, or falls silent.
        if (l->closing && !l->machine && !l->writing() && !silent && !l->dead) {
            if (!l->farewell()) continue;
        }
        if (silent || (l->closing && !l->writing())) l->dead = true;
    }
    // A member that hears no one at all is cut off, once what reached it has
    // been read. A host is never cut off by its members: it drops the silent
    // ones and stays host, alone if need be.
    if (members > 0 && silentMembers == members && hostMachine != self) cutOff = true;
    if (cutOff && leaving == 0) loseSession();
    // Dropping a machine can mark more links dead (a new host tells the rest).
    for (bool again = true; again;) {
        again = false;
        // The host's link goes last: members whose links broke at the same
        // time still count when its successor is chosen.
        size_t i = links.size();
        for (size_t j = 0; j < links.size(); ++j) {
            if (!links[j]->dead) continue;
            i = j;
            if (links[j]->machine != hostMachine) break;
        }
        if (i < links.size()) {
            std::unique_ptr<Link> gone = std::move(links[i]);
            links.erase(links.begin() + static_cast<long>(i));
            gone->abort();
            // Nothing listens where the host being checked did: it is gone.
            if (gone->relinking && gone->relinking == hostCheck.host() && listenerMissing(gone->failure))
                hostCheck.refused();
            if (gone->machine && !lost && !linkOf(gone->machine)) linkBroke(*gone);
            again = true;
        }
    }
}

void Session::State::serveLink(Link& link, short revents) {
    if (link.dead) return;
    // Nothing more is taken from a link that is closing with its last word.
    if (link.closing && !link.machine) {
        if (revents && !link.discardInput()) link.dead = true;
        return;
    }
    const bool failed = revents & (POLLHUP | POLLERR);
    if (link.held() && !link.ended) {
        // Not read until the program catches up, unless the socket failed
        // or was shut: what reached it before is read then, and no more
        // can come. The host's link is read on, within a bound, for what
        // may not wait.
        if (!failed) {
            if (!readsAhead(link)) return;
            const size_t before = link.unreadBytes();
            if (!link.readAhead()) link.ended = true;
            if (hostMachine == self) {
                membersReadAhead += link.unreadBytes() - before;
                takeRequestsAhead(link);
            } else {
                takeWordAhead(link);
            }
            if (!link.ended) return;
        }
        link.peerGone = true;
        // No room to read it in: a failed socket ends the link now.
        if (link.held()) {
            if (failed) link.dead = true;
            return;
        }
    }
    if (waitsForDeparture(link) && !link.ended) {
        // Should the host's socket fail or close meanwhile, what reached it
        // is read, and the link waits, ended, for the departure: the host's
        // last frames come after it.
        if ((failed || link.roomAhead()) && !link.readAhead()) link.ended = true;
        if (failed) link.ended = true;
        link.peerGone |= link.ended;
        takeWordAhead(link);
    }
    try {
        // A link waiting for the host's word is not read until it has come.
        const bool read = link.awaiting.empty() && (revents & (POLLIN | POLLHUP | POLLERR));
        // Nor is one whose last read still holds whole frames: what waits
        // for this machine stays within one read.
        if (read && !link.ended && !link.hasFrame() && !link.readAvailable()) link.ended = true;
        // Frames left over when an inbox filled, or past a turn's share, are
        // taken up again here.
        if (!processFrames(link)) link.dead = link.unmendable = true;
        // An ended link waiting for the host's word keeps what follows it
        // until that has come.
        if (link.ended && link.awaiting.empty() && !link.ready()) link.dead = true;
        if (failed && !link.awaiting.empty() && !link.ended) link.dead = true;
    } catch (const std::bad_alloc&) {
        // No room for what this peer sent: drop the peer, not the machine.
        link.dropInput();
        link.dead = link.unmendable = true;
    }
}

void Session::State::serveLinks(const std::vector<Link*>& polled, const pollfd* fds) {
    const size_t n = polled.size();
    // Round by round every link is served a frame, the first round reading
    // too, from where the last turn's time ran out: however many frames a
    // crowd of members sends, each link is heard within one round. What time
    // is left goes to further rounds among the links with frames left.
    std::vector<size_t> left;  // by their place in `polled`
    framesAllowed = kFramesPerRound;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = (firstServed + k) % n;
        if (turnSpent()) return endTurnAt(i);
        serveLink(*polled[i], fds[i].revents);
        if (polled[i]->ready()) left.push_back(i);
    }
    while (!left.empty() && framesAllowed < kFramesPerTurn) {
        framesAllowed += kFramesPerRound;
        size_t kept = 0;
        for (size_t i : left) {
            if (turnSpent()) return endTurnAt(i);
            serveLink(*polled[i], 0);
            if (polled[i]->ready()) left[kept++] = i;
        }
        left.resize(kept);
    }
    endTurnAt(n ? (firstServed + 1) % n : 0);
}

void Session::State::endTurnAt(size_t next) {
    firstServed = next;
    framesAllowed = kFramesPerTurn;
}

void Session::State::run() {
    // The end of the last turn: a turn that starts a time-out later means
    // this machine was stopped or starved. A long turn of its own work is
    // no stop, though the others must have been heard meanwhile.
    auto lastTurn = Clock::now();
    auto nextBeat = lastTurn;
    std::vector<pollfd> fds;
    std::vector<Link*> polled;
    std::unique_lock lock(mutex);
    while (!stopping) {
        fds.clear();
        polled.clear();
        fds.push_back({wakeRead, POLLIN, 0});
        fds.push_back({lost ? -1 : listener, POLLIN, 0});
        fds.push_back({searchSocket, POLLIN, 0});
        membersReadAhead = 0;
        if (hostMachine == self) {
            for (auto& l : links) {
                if (l->machine && l->held()) membersReadAhead += l->unreadBytes();
            }
        }
        // Frames that a link's share of the last turn left: no waiting.
        bool left = false;
        for (auto& l : links) {
            const bool waits = l->held() || !l->awaiting.empty();
            const short in = (waits && !readsAhead(*l)) || l->ended ? 0 : POLLIN;
            // An ended link that waits for the host's word has nothing more
            // to read: a socket that failed would wake every poll.
            const int fd = l->ended && !l->awaiting.empty() ? -1 : l->fd;
            fds.push_back({fd, static_cast<short>(in | (l->writing() ? POLLOUT : 0)), 0});
            polled.push_back(l.get());
            left |= l->ready();
        }
        lock.unlock();
        ::poll(fds.data(), fds.size(), left ? 0 : settings.heartbeatMs() / 2);
        // Taken before the lock: a program that keeps the lock busy (a burst
        // of sends) delays this turn, but it does not stop the machine.
        const auto woke = Clock::now();
        lock.lock();
        if (stopping) break;
        const auto now = Clock::now();
        // A turn that came far too late means this machine was stopped or
        // starved: the others have given up on it by now.
        if (woke - lastTurn > timeout && !links.empty()) loseSession();
        turnEnds = now + timeout / kTurnWorkPerTimeout;
        for (auto& l : links) l->framesThisTurn = 0;
        if (fds[0].revents) {
            char drain[64];
            while (::read(wakeRead, drain, sizeof drain) > 0) {
            }
        }
        if (fds[1].revents && !lost) acceptLinks();
        if (searchSocket >= 0 && fds[2].fd == searchSocket && fds[2].revents) serveSearches();
        serveLinks(polled, fds.data() + 3);
        // A grant heard this turn may settle what another link announced.
        for (auto& l : links) {
            if (!l->awaiting.empty()) serveLink(*l, 0);
        }
        turnEnds = Clock::time_point::max();
        if (!lost) {
            const bool beat = now >= nextBeat;
            sendAcks(beat);
            if (beat) nextBeat = now + std::chrono::milliseconds(settings.heartbeatMs());
        }
        // A link whose peer is gone is not dropped before what reached its
        // socket has been read: a departing machine's last frames may wait
        // there, as may its Bye. The socket's failure shows in the next poll.
        for (auto& l : links) {
            if (!l->dead && l->writing() && !l->flush()) l->peerGone = true;
        }
        awaitLinks(now);
        mendLinks(now);
        pruneLinks(now);
        lastTurn = Clock::now();
    }
}

Session::Session(std::unique_ptr<State> state) : state_(std::move(state)) {}

Session::~Session() = default;

std::unique_ptr<Session> Session::host(const std::string& name, const SessionSettings& settings) {
    auto s = std::make_unique<State>(settings);
    s->name = name;
    s->instance = randomInstanceId();
    s->self = s->hostMachine = 1;
    s->ids.emplace(s->self, s->timeout);
    if (!s->openListener()) return nullptr;
    s->searchSocket = openUdpOn(settings.localAddress, settings.enumerationPort);
    if (s->searchSocket < 0) return nullptr;
    s->start();
    return std::unique_ptr<Session>(new Session(std::move(s)));
}

std::unique_ptr<Session> Session::join(const FoundSession& found, const SessionSettings& settings) {
    auto s = std::make_unique<State>(settings);
    s->name = found.name;
    s->instance = found.instance;
    if (!s->openListener()) return nullptr;
    const auto deadline = Clock::now() + s->timeout;
    const int fd = connectTcpFrom(settings.localAddress, found.ip, found.port, settings.peerTimeoutMs);
    if (fd < 0) return nullptr;
    auto host = std::make_unique<Link>(fd, found.ip, s->inboxes);
    wire::Writer join;
    join.id(found.instance).u16(static_cast<uint16_t>(s->listenPort));
    s->sendTo(*host, Frame::Join, join.data());
    Frame type;
    std::string payload;
    if (!host->waitFrame(deadline, type, payload) || type != Frame::Welcome) return nullptr;
    wire::Reader welcome(payload.data(), payload.size());
    s->self = welcome.u32();
    s->hostMachine = welcome.u32();
    const uint32_t count = welcome.u32();
    if (!welcome.ok() || s->self == 0 || s->self > kMaxMachine || s->hostMachine == 0 ||
        s->hostMachine == s->self || count > kMaxMachine)
        return nullptr;
    struct Known {
        uint32_t machine;
        Member member;
    };
    std::vector<Known> others;
    for (uint32_t i = 0; i < count; ++i) {
        Known k;
        k.machine = welcome.u32();
        k.member.ip = welcome.u32();
        k.member.port = welcome.u16();
        others.push_back(k);
    }
    if (!welcome.ok()) return nullptr;
    // A host that lists what its members hold tells of every grant; an older
    // one lists nothing.
    s->hostConfirms = !welcome.atEnd();
    if (s->hostConfirms) {
        const uint32_t listed = welcome.u32();
        if (listed > kMaxListed) return nullptr;
        for (uint32_t i = 0; i < listed; ++i) {
            const uint32_t id = welcome.u32();
            const uint32_t holder = welcome.u32();
            if (!validId(id) || holder == 0 || holder > kMaxMachine) return nullptr;
            s->granted.grant(id, holder);
        }
        if (!welcome.ok()) return nullptr;
    }
    // The secrets this machine shares with the host and with each listed
    // machine (an older host tells none).
    MachineSecret hostSecret{};
    if (!welcome.atEnd()) {
        hostSecret = readSecret(welcome);
        for (Known& k : others) k.member.secret = readSecret(welcome);
        if (!welcome.ok()) return nullptr;
    }
    host->machine = s->hostMachine;
    // Each machine first tells a newcomer about its own players.
    auto takePlayers = [&](Link& link, Frame t, const std::string& p) {
        if (t != Frame::HelloAck) return false;
        wire::Reader r(p.data(), p.size());
        return s->takePlayers(link, r);
    };
    {
        Frame t;
        std::string p;
        if (!host->waitFrame(deadline, t, p) || !takePlayers(*host, t, p)) return nullptr;
    }
    s->members[s->hostMachine] = {found.ip, found.port, hostSecret};
    s->links.push_back(std::move(host));
    // The host has admitted this machine and hears nothing from it until its
    // network thread starts: the others get half a time-out to answer, so
    // that it speaks up well before the host (or a machine that answered)
    // drops it as silent. They are all reached at once, within that one
    // deadline: one that never answers holds the join no longer than all of
    // them do.
    const auto answerBy = std::min(deadline, Clock::now() + s->timeout / 2);
    std::vector<std::unique_ptr<Link>> greeted;
    std::vector<Member> greetedAt;
    for (const Known& k : others) {
        if (k.machine == s->self || k.machine == s->hostMachine || k.machine == 0) continue;
        const int peer = startTcpConnect(settings.localAddress, k.member.ip, k.member.port);
        if (peer < 0) continue;
        auto link = std::make_unique<Link>(peer, k.member.ip, s->inboxes);
        link->machine = k.machine;
        wire::Writer hello;
        hello.id(found.instance).u32(s->self);
        if (k.member.secret != kNoSecret) writeSecret(hello, k.member.secret);
        s->sendTo(*link, Frame::Hello, hello.data());
        greeted.push_back(std::move(link));
        greetedAt.push_back(k.member);
    }
    std::vector<Link*> waiting;
    for (auto& l : greeted) waiting.push_back(l.get());
    waitFirstFrames(waiting, answerBy, [&](size_t i, Frame t, const std::string& p) {
        if (!takePlayers(*greeted[i], t, p)) return;
        s->members[greeted[i]->machine] = greetedAt[i];
        s->links.push_back(std::move(greeted[i]));
    });
    // A machine listed that did not answer stays in the session all the
    // same: the link to it counts as broken from now on, so what this
    // machine sends it is kept, the higher number of the two redials, and the
    // host hears of it if it stays broken.
    const auto now = Clock::now();
    for (const Known& k : others) {
        if (k.machine == s->self || k.machine == s->hostMachine || k.machine == 0 || s->members.count(k.machine))
            continue;
        s->members[k.machine] = k.member;
        s->unlinked.expect(k.machine, now);
        s->brokenLinks.broke(k.machine, now);
    }
    s->start();
    return std::unique_ptr<Session>(new Session(std::move(s)));
}

std::vector<SessionPlayer> Session::players() const {
    std::lock_guard lock(state_->mutex);
    std::vector<SessionPlayer> list;
    for (const Player* p : state_->players.inOrder()) list.push_back({p->id, p->name, p->owner == state_->self});
    return list;
}

uint32_t Session::createPlayer(const std::string& name) {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    if (s.lost) return 0;
    if (s.hostMachine == s.self) {
        const uint32_t id = s.grantTo(s.self);
        if (!id) return 0;
        s.addPlayer(id, s.self, name);
        wire::Writer w;
        w.u32(id).name(name);
        s.broadcast(Frame::PlayerCreated, w.data());
        lock.unlock();
        s.wakeThread();
        return id;
    }
    Link* host = s.linkOf(s.hostMachine);
    // While the link to the host is being checked or mended, the request
    // waits: it goes to whichever machine turns out to be host.
    if (!host && s.hostCheck.host() != s.hostMachine) return 0;
    const uint32_t token = s.nextToken++;
    s.pending[token] = name;
    wire::Writer w;
    w.u32(token).name(name);
    s.sendToMachine(s.hostMachine, Frame::PlayerRequest, w.data());
    s.wakeThread();
    s.changed.wait_for(lock, s.timeout, [&] { return s.grants.count(token) || s.lost; });
    s.pending.erase(token);
    auto it = s.grants.find(token);
    const uint32_t id = it == s.grants.end() ? 0 : it->second;
    if (it != s.grants.end()) s.grants.erase(it);
    return id;
}

void Session::destroyPlayer(uint32_t id) {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        const Player* p = s.players.find(id);
        if (!p || p->owner != s.self) return;
        s.playerGone(id, s.self);
        wire::Writer w;
        w.u32(id);
        s.broadcast(Frame::PlayerDestroyed, w.data());
    }
    s.wakeThread();
}

bool Session::send(uint32_t from, uint32_t to, const std::string& data, bool reliable) {
    State& s = *state_;
    if (data.size() + 8 > wire::kMaxPayload) return false;
    {
        std::lock_guard lock(s.mutex);
        if (s.lost) return false;
        const Player* sender = s.players.find(from);
        if (!sender || sender->owner != s.self) return false;
        wire::Writer w;
        w.u32(from).u32(to).bytes(data.data(), data.size());
        if (to == 0) {
            s.broadcast(Frame::Message, w.data());
        } else {
            const Player* receiver = s.players.find(to);
            if (!receiver) return false;
            if (receiver->owner != s.self) {
                if (!s.sendToMachine(receiver->owner, Frame::Message, w.data())) return false;
            }
        }
    }
    s.wakeThread();
    return true;
}

std::optional<SessionEvent> Session::poll() {
    bool reopened = false;
    std::optional<SessionEvent> e;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->events.empty()) return std::nullopt;
        Queued& q = state_->events.front();
        e = std::move(q.event);
        reopened = q.inbox && q.inbox->take(q.cost);
        state_->events.pop_front();
    }
    // The network thread reads the link again.
    if (reopened) state_->wakeThread();
    return e;
}

bool Session::isHost() const {
    std::lock_guard lock(state_->mutex);
    return state_->hostMachine == state_->self;
}

}  // namespace host::net
