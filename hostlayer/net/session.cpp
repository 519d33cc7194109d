#include "hostlayer/net/session.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <thread>

#include "hostlayer/net/session_state.h"
#include "hostlayer/net/sockets.h"

namespace host::net {

Session::State::State(const SessionSettings& s) : settings(s), timeout(s.peerTimeoutMs) {
    // A member whose words waited for the program is read again at once.
    events.setWaker([this] { wakeThread(); });
}

Session::State::~State() {
    stop();
    // Its thread may wake this one's until it ends.
    sealer.reset();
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
    listener = listenTcpOn(settings.localAddress, 0, 64);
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
            // Out of memory outside any one connection: this machine cannot go on.
            std::lock_guard lock(mutex);
            try {
                loseSession();
            } catch (const std::bad_alloc&) {
            }
            threadDone = true;
            changed.notify_all();
        }
    });
}

void Session::State::stop() {
    {
        std::lock_guard lock(mutex);
        if (stopping) return;
        stopping = true;
        leaving = true;
        leaveStart = settleFrom = Clock::now();
    }
    wakeThread();
    if (thread.joinable()) thread.join();
}

void Session::State::wakeThread() {
    const char b = 1;
    [[maybe_unused]] ssize_t n = ::write(wakeWrite, &b, 1);
}

void Session::State::loseSession() {
    if (lost) return;
    lost = true;
    deliver({SessionEvent::Kind::SessionLost, 0, {}, {}});
    // The others have moved on: nothing more is said.
    greetings.clear();
    members.clear();
    hostConn.reset();
    tailAnswer.reset();
    redialConn.reset();
    following.reset();
    takeover.reset();
    waitingFollowers.clear();
    changed.notify_all();
}

void Session::State::retire(std::unique_ptr<Connection> conn) {
    conn->held = false;
    conn->closing = true;
    conn->closingSince = Clock::now();
    closing.push_back(std::move(conn));
}

void Session::State::leaveGame() {
    // What this machine says last: the others hand over or number its leave.
    const std::string bye = wire::frame(Frame::Bye);
    if (hostConn) hostConn->queue(bye);
    for (auto& [machine, m] : members) {
        if (m.conn) m.conn->queue(bye);
    }
    std::vector<std::unique_ptr<Connection>> last;
    if (hostConn) last.push_back(std::move(hostConn));
    for (auto& [machine, m] : members) {
        if (m.conn) last.push_back(std::move(m.conn));
    }
    loseSession();
    for (auto& c : last) {
        retire(std::move(c));
    }
}

void Session::State::leaveAnew() {
    // What was left to settle before counts no more: the time runs from
    // here, four time-outs at most, never past the leave's last bound.
    settleFrom = Clock::now();
    leftBefore = SIZE_MAX;
    leaveBy = std::min(settleFrom + 4 * timeout, leaveStart + kLeaveHandOverTimeouts * timeout);
}

size_t Session::State::leftToSettle() const {
    if (lost) return 0;
    if (isHost()) {
        size_t left = log->last() - log->settled();
        for (const auto& [machine, m] : members) left += m.conn ? m.conn->queued() : 1;
        return left;
    }
    return view.outbox().size() + (hostConn ? hostConn->queued() : 1);
}

std::vector<Connection*> Session::State::connections() {
    std::vector<Connection*> all;
    for (auto& g : greetings) all.push_back(g.conn.get());
    for (auto& [machine, m] : members) {
        if (m.conn) all.push_back(m.conn.get());
    }
    if (hostConn) all.push_back(hostConn.get());
    if (redialConn) all.push_back(redialConn.get());
    if (following) {
        if (following->conn) all.push_back(following->conn.get());
        if (following->oldHost) all.push_back(following->oldHost.get());
    }
    if (takeover) {
        for (auto& [machine, f] : takeover->followers) all.push_back(f.conn.get());
        for (auto& [machine, conn] : takeover->probes) all.push_back(conn.get());
    }
    for (auto& [machine, f] : waitingFollowers) all.push_back(f.conn.get());
    for (auto& c : closing) all.push_back(c.get());
    return all;
}

void Session::State::run() {
    clockSeen = Clock::now();
    wokeFromStop = clockSeen - 4 * timeout;  // never stopped so far
    auto nextBeat = clockSeen;
    std::vector<pollfd> fds;
    std::unique_lock lock(mutex);
    while (!threadDone) {
        fds.clear();
        fds.push_back({wakeRead, POLLIN, 0});
        fds.push_back({lost ? -1 : listener, POLLIN, 0});
        fds.push_back({isHost() ? searchSocket : -1, POLLIN, 0});
        bool ready = false;
        std::vector<Connection*> polled = connections();
        for (Connection* c : polled) {
            const short in = c->ended || c->held ? 0 : POLLIN;
            fds.push_back({c->fd, static_cast<short>(in | (c->writing() ? POLLOUT : 0)), 0});
            ready |= !c->held && c->hasFrame();
        }
        // Work left over from a turn that ran out of time goes on at once:
        // the recovery's numbering, and an outbox or a tail being sent.
        ready |= (takeover && takeover->numbering) ||
                 (hostConn && !following && !takeover &&
                  (outboxSentTo < view.lastSubmitted() || tailAnswer) && hostConn->queued() < kFeedWindow);
        lock.unlock();
        ::poll(fds.data(), fds.size(), ready ? 0 : settings.heartbeatMs() / 2);
        bool stopped = clockStopped();
        threadWaiting.store(true, std::memory_order_release);
        lock.lock();
        threadWaiting.store(false, std::memory_order_release);
        // The connections stay while the lock was let go: only this thread
        // closes them.
        for (size_t i = 0; i < polled.size(); ++i) polled[i]->readable = fds[i + 3].revents & (POLLIN | POLLHUP | POLLERR);
        stopped |= clockStopped();
        // A host whose turn came far too late was stopped or starved: its
        // members may have moved on to another. (A member hears of it from
        // the host that dropped it, or from the one that took over.)
        if (stopped) wentOnAfterStop();
        const auto now = clockSeen;
        turnEnds = now + timeout / kTurnWorkPerTimeout;
        if (fds[0].revents) {
            char drain[64];
            while (::read(wakeRead, drain, sizeof drain) > 0) {
            }
        }
        if (fds[1].revents && !lost) acceptConnections();
        if (fds[2].revents) serveSearches();
        for (auto& g : greetings) {
            if (!lost) serveGreeting(g);
        }
        std::erase_if(greetings, [](const Greeting& g) { return !g.conn || g.conn->dead; });
        const bool beat = now >= nextBeat;
        if (beat) nextBeat = now + std::chrono::milliseconds(settings.heartbeatMs());
        if (lost) {
        } else if (isHost()) {
            serveMembers(now);
            checkMembers(now);
            if (!lost) {
                feedMembers(beat);
                hostHeartbeats(beat);
            }
        } else if (takeover) {
            serveTakeover(now, beat);
        } else if (following) {
            serveFollowing(now);
        } else if (hostConn) {
            serveHost(now);
            memberHeartbeat(beat);
            sendOutbox();
            sendTailAnswer();
        } else {
            serveRedial(now);
        }
        if (!lost) serveWaitingFollowers(beat);
        if (!lost && doubtingStop) checkOwnStop(now);
        if (tooFarBehind && !lost) leaveGame();
        if (leaving) {
            const size_t left = leftToSettle();
            if (left < leftBefore) {
                leftBefore = left;
                leaveBy = std::min(settleFrom + 4 * timeout, std::max(leaveBy, now + timeout));
            }
            // The host may be gone: what this machine has not settled goes
            // to the machine taking over, so the leave waits for the
            // hand-over (the new host numbers it only after gathering its
            // followers), then has its time anew; never past the last bound.
            const auto last = leaveStart + kLeaveHandOverTimeouts * timeout;
            if (!isHost() && (following || takeover || redialConn || !hostConn || handOverUnderWay())) {
                settleFrom = now;
                leaveBy = std::max(leaveBy, std::min(now + timeout, last));
            } else if (!isHost() && now - hostConn->lastHeard > timeout / 2) {
                leaveBy = std::max(leaveBy, std::min(hostConn->lastHeard + timeout + timeout / 4, last));
            }
            if (lost || left == 0 || now >= leaveBy) {
                if (!lost) leaveGame();
                threadDone = true;
            }
        }
        for (Connection* c : connections()) {
            if (!c->flush()) c->ended = true;
        }
        // A last word goes out whole, then the other end closes too: within
        // a time-out of the word's end, four at the most.
        std::erase_if(closing, [&](const std::unique_ptr<Connection>& c) {
            if (now - c->closingSince > 4 * timeout) return true;
            if (c->writing() && !c->ended) return false;
            return c->farewell() || now - std::max(c->closingSince, c->lastHeard) > timeout;
        });
        // Stopped within this turn: the same as between turns.
        if (clockStopped()) wentOnAfterStop();
        changed.notify_all();
    }
    lock.unlock();
    lingerOnClosing();
}

void Session::State::lingerOnClosing() {
    // The last words go out before the sockets close, so that a reset does
    // not throw them away at the other end: until the peers took them, for
    // a time-out at most.
    const auto end = Clock::now() + timeout;
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        std::lock_guard lock(mutex);
        std::erase_if(closing, [](const std::unique_ptr<Connection>& c) {
            if (!c->flush()) return true;
            return !c->writing() && (c->unacknowledged() == 0 || c->farewell());
        });
        if (closing.empty() || Clock::now() >= end) return;
        for (auto& c : closing) fds.push_back({c->fd, static_cast<short>(POLLIN | (c->writing() ? POLLOUT : 0)), 0});
        ::poll(fds.data(), fds.size(), 20);
    }
}

void Session::State::serveSearches() {
    char buf[512];
    for (int i = 0; i < 64; ++i) {
        uint32_t ip;
        int port;
        const int n = receiveDatagram(searchSocket, buf, sizeof buf, ip, port);
        if (n < 0) return;
        const std::string answer = enumerationAnswer(buf, n, instance, listenPort, name);
        if (!answer.empty()) sendDatagram(searchSocket, answer.data(), static_cast<int>(answer.size()), ip, port);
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
    s->log = std::make_unique<HostLog>();
    if (!s->openListener()) return nullptr;
    s->enroll(1, {settings.localAddress, s->listenPort, s->identity.publicKey()});
    s->searchSocket = openUdpOn(settings.localAddress, settings.enumerationPort);
    if (s->searchSocket < 0) return nullptr;
    setNonBlocking(s->searchSocket);
    s->start();
    return std::unique_ptr<Session>(new Session(std::move(s)));
}

std::unique_ptr<Session> Session::join(const FoundSession& found, const SessionSettings& settings) {
    auto s = std::make_unique<State>(settings);
    s->name = found.name;
    s->instance = found.instance;
    if (!s->openListener()) return nullptr;
    wire::Writer join;
    join.id(found.instance).u16(static_cast<uint16_t>(s->listenPort));
    writeKey(join, s->identity.publicKey());
    const auto deadline = Clock::now() + s->timeout;
    std::unique_ptr<Connection> host;
    Frame type;
    std::string payload;
    for (;;) {
        const auto dialed = Clock::now();
        const int fd = connectTcpFrom(settings.localAddress, found.ip, found.port, settings.peerTimeoutMs);
        if (fd < 0) return nullptr;
        setNonBlocking(fd);
        host = std::make_unique<Connection>(fd, found.ip, s->pool);
        host->queue(wire::frame(Frame::Join, join.data()));
        bool answered = false;
        do {
            answered = host->waitFrame(deadline, type, payload);
        } while (answered && type == Frame::Challenge);
        if (answered) break;
        // Closed without a word: a host crowded by connections from this
        // address makes room by closing its oldest, and this one may have
        // gone before its Join came. Dial again, as a member redialing does.
        const bool cut = host->ended || !host->flush();
        const auto again = dialed + s->timeout / 8;
        if (!cut || again >= deadline) return nullptr;
        std::this_thread::sleep_until(again);
    }
    if (type != Frame::Welcome) return nullptr;
    wire::Reader welcome(payload.data(), payload.size());
    if (!s->takeWelcome(welcome)) return nullptr;
    // The host as this machine reaches it.
    s->machines[s->hostMachine].ip = found.ip;
    s->machines[s->hostMachine].port = found.port;
    host->lastHeard = Clock::now();
    s->hostConn = std::move(host);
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
    if (s.lost || s.leaving) return 0;
    uint32_t id = 0;
    if (s.isHost()) {
        id = s.grantTo(s.self);
    } else {
        const uint32_t token = s.nextToken++;
        s.pending[token] = name;
        wire::Writer w;
        w.u32(token).name(name);
        s.pendingFrames[token] = wire::frame(Frame::PlayerRequest, w.data());
        if (s.hostConn && !s.following && !s.takeover) s.hostConn->queue(s.pendingFrames[token]);
        s.wakeThread();
        // The grant comes within a time-out of the request, or of the end
        // of a hand-over under way meanwhile (the request goes again to the
        // new host), or of the host heard afresh (it may be about to be
        // found gone): no longer than a leave waits for a hand-over.
        const auto asked = Clock::now();
        const auto limit = asked + kLeaveHandOverTimeouts * s.timeout;
        auto quietSince = asked;
        while (!s.grants.count(token) && !s.lost) {
            const auto now = Clock::now();
            const bool handingOver = s.following || s.takeover || s.redialConn || s.handOverUnderWay() ||
                                     (!s.isHost() && !s.hearsHostAfresh(now));
            if (handingOver) quietSince = now;
            const auto by = std::min(limit, quietSince + s.timeout);
            if (now >= by) break;
            s.changed.wait_until(lock, std::min(by, now + s.timeout / 8));
        }
        s.pending.erase(token);
        s.pendingFrames.erase(token);
        if (auto it = s.grants.find(token); it != s.grants.end()) {
            id = it->second;
            s.grants.erase(it);
        }
    }
    if (!id || s.lost) return 0;
    s.players.add(id, s.self, name);
    wire::Writer w;
    w.u32(id).name(name);
    s.say(Frame::PlayerCreated, w.data());
    lock.unlock();
    s.wakeThread();
    return id;
}

void Session::destroyPlayer(uint32_t id) {
    State& s = *state_;
    {
        std::lock_guard lock(s.mutex);
        const Player* p = s.players.find(id);
        if (!p || p->owner != s.self || s.lost) return;
        if (!s.isHost()) s.players.remove(id);
        wire::Writer w;
        w.u32(id);
        s.say(Frame::PlayerDestroyed, w.data());
    }
    s.wakeThread();
}

bool Session::send(uint32_t from, uint32_t to, const std::string& data, bool reliable) {
    State& s = *state_;
    // A reliable message travels in an Entry; an unreliable one as a bare
    // Message, under a Submit's bound, which leaves it room: either fits in
    // one frame.
    const size_t fields = reliable ? kEntryFields : kSubmitFields;
    if (data.size() + 8 + fields > wire::kMaxPayload) return false;
    s.giveWayToThread();
    {
        std::lock_guard lock(s.mutex);
        if (s.lost) return false;
        const Player* sender = s.players.find(from);
        if (!sender || sender->owner != s.self) return false;
        if (to != 0 && !s.players.find(to)) return false;
        wire::Writer w;
        w.u32(from).u32(to).bytes(data.data(), data.size());
        if (reliable) {
            if (!s.say(Frame::Message, w.data())) return false;
        } else if (s.isHost()) {
            s.relayUnreliable(s.self, w.data());
        } else if (s.hostConn && !s.following && !s.takeover && !s.tailEndOwed &&
                   s.outboxSentTo == s.view.lastSubmitted()) {
            // Never ahead of what this program said before: while the
            // outbox is being sent again, it is dropped.
            if (s.hostConn->queued() < kMaxUnreliableQueued) s.hostConn->queue(wire::frame(Frame::Message, w.data()));
        }
    }
    s.wakeThread();
    return true;
}

std::optional<SessionEvent> Session::poll() {
    return state_->events.take();
}

bool Session::isHost() const {
    std::lock_guard lock(state_->mutex);
    return state_->hostMachine == state_->self;
}

}  // namespace host::net
