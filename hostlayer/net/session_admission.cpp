// Connections that have not proved themselves yet: a newcomer's Join, a
// member dialing its host again, a member following a successor. The bounds
// on who may join, and the proofs a machine gives of its number.
#include <sys/socket.h>

#include <algorithm>
#include <map>

#include "hostlayer/net/session_state.h"
#include "hostlayer/net/sockets.h"

namespace host::net {

Signature Session::State::prove(const Nonce& nonce, Frame frame, uint32_t to) const {
    return identity.sign({instance, nonce, frame, self, to});
}

bool Session::State::proves(const Nonce& nonce, Frame frame, uint32_t machine, const Signature& s) const {
    auto it = machines.find(machine);
    return it != machines.end() && machine != self && verifyProof(it->second.key, {instance, nonce, frame, machine, self}, s);
}

size_t Session::State::machinesAt(uint32_t ip) const {
    // Only machines whose connection is open: one that has just left and
    // joins again at once is not refused.
    size_t n = 0;
    for (const auto& [number, m] : members) {
        auto info = machines.find(number);
        n += info != machines.end() && info->second.ip == ip && m.conn && !m.conn->ended;
    }
    return n;
}

size_t Session::State::playersAt(uint32_t ip) const {
    size_t n = 0;
    for (const auto& [number, info] : machines) {
        if (info.ip == ip && number != self) n += players.countOf(number) + granted.countOf(number);
    }
    return n;
}

uint32_t Session::State::numberForNewcomer() {
    log->trim();
    uint32_t machine = 0;
    if (!freedMachines.empty() && freedMachines.front().leave <= log->settled()) {
        machine = freedMachines.front().machine;
    } else if (highestNumber < kMaxMachine) {
        return highestNumber + 1;
    } else if (freedMachines.empty()) {
        return 0;
    } else {
        // Every number is taken but those: the oldest serves, acknowledged or not.
        machine = freedMachines.front().machine;
    }
    freedMachines.pop_front();
    // What the number's earlier holder said is settled and gone.
    log->forgetOrigin(machine);
    return machine;
}

void Session::State::makeRoomFor(uint32_t ip) {
    std::map<uint32_t, size_t> ofGame;  // machines of the game at each address, this one left out
    for (const auto& [number, info] : machines) ofGame[info.ip] += number != self;
    auto machinesKnownAt = [&ofGame](uint32_t address) {
        auto it = ofGame.find(address);
        return it == ofGame.end() ? size_t{0} : it->second;
    };
    std::map<uint32_t, size_t> perAddress;
    size_t strangers = 0;
    for (const Greeting& g : greetings) {
        if (!g.conn) continue;
        ++perAddress[g.conn->peerIp];
        strangers += machinesKnownAt(g.conn->peerIp) == 0;
    }
    // An address of machines of the game has room for each of them besides
    // (they may all follow this machine at once), and a stranger's
    // connections never push theirs out: a stranger churning connections
    // from other addresses cannot keep a Follow or a Redial from being read.
    const size_t known = machinesKnownAt(ip);
    uint32_t from = ip;
    if (perAddress[ip] < kMaxUnverifiedPerAddress + known) {
        if (known ? greetings.size() < kMaxUnverified + machines.size() : strangers < kMaxUnverified) return;
        // Full: the stranger's address that holds the most gives up its
        // oldest, so that a stranger on a few addresses cannot push out a
        // newcomer from another before it has had time to greet; an
        // address of the game's machines only when no stranger holds one.
        size_t most = 0;
        for (const bool ofStrangers : {true, false}) {
            // Oldest first, so that among equals the oldest of all goes.
            for (const Greeting& g : greetings) {
                if (!g.conn || (machinesKnownAt(g.conn->peerIp) == 0) != ofStrangers) continue;
                if (perAddress[g.conn->peerIp] > most) {
                    most = perAddress[g.conn->peerIp];
                    from = g.conn->peerIp;
                }
            }
            if (most) break;
        }
    }
    auto oldest = std::find_if(greetings.begin(), greetings.end(),
                               [from](const Greeting& g) { return g.conn && g.conn->peerIp == from; });
    if (oldest == greetings.end()) return;
    // What has arrived on it is taken before it goes: strangers from a
    // newcomer's own address, reopened as they close, must not throw its
    // greeting away unread. Taken or closed, it leaves the room. It goes
    // however young: were young ones kept, a stranger would keep its
    // address's room full of its own and every newcomer out; a newcomer
    // closed before its Join came dials again.
    oldest->conn->readable = true;
    serveGreeting(*oldest);
    greetings.erase(oldest);
}

void Session::State::acceptConnections() {
    for (int i = 0; i < kMaxAcceptsPerTurn; ++i) {
        const int fd = acceptTcp(listener);
        if (fd < 0) return;
        setNonBlocking(fd);
        uint32_t ip = 0;
        int port = 0;
        peerAddress(fd, ip, port);
        makeRoomFor(ip);
        Greeting g{std::make_unique<Connection>(fd, ip, pool), newNonce()};
        g.conn->queue(wire::frame(Frame::Challenge, std::string(g.nonce.begin(), g.nonce.end())));
        g.conn->flush();
        greetings.push_back(std::move(g));
    }
}

void Session::State::serveGreeting(Greeting& g) {
    Frame type;
    std::string payload;
    if (g.heldJoin) {
        // Admitted by a host that may have been replaced while it was
        // stopped, a newcomer would start a second game with it.
        if (doubtingStop) return;
        payload = std::move(*g.heldJoin);
        g.heldJoin.reset();
        wire::Reader r(payload.data(), payload.size());
        if (!takeGreeting(g, Frame::Join, r) && g.conn) g.conn->dead = true;
        return;
    }
    if (!g.conn->read()) g.conn->ended = true;
    switch (g.conn->nextFrame(type, payload)) {
        case Connection::Next::Frame: {
            if (type == Frame::Join && doubtingStop) {
                g.heldJoin = std::move(payload);
                return;
            }
            wire::Reader r(payload.data(), payload.size());
            if (!takeGreeting(g, type, r) && g.conn) g.conn->dead = true;
            return;
        }
        case Connection::Next::Bad:
            g.conn->dead = true;
            return;
        case Connection::Next::None:
            break;
    }
    if (g.conn->ended || Clock::now() - g.conn->opened > timeout) g.conn->dead = true;
}

void Session::State::refuse(std::unique_ptr<Connection> conn) {
    conn->queue(wire::frame(Frame::Refused));
    retire(std::move(conn));
}

bool Session::State::takeGreeting(Greeting& g, Frame type, wire::Reader& r) {
    switch (type) {
        case Frame::Join: {
            const wire::InstanceId id = r.id();
            const int port = r.u16();
            const PublicKey key = readKey(r);
            if (!r.ok() || id != instance) return false;
            if (!isHost() || leaving || machinesAt(g.conn->peerIp) >= kMaxMachinesPerAddress) {
                refuse(std::move(g.conn));
                return true;
            }
            admit(std::move(g.conn), port, key);
            return true;
        }
        case Frame::Redial: {
            const wire::InstanceId id = r.id();
            const uint32_t machine = r.u32();
            const uint64_t position = r.u64();
            const Signature s = readSignature(r);
            if (!r.ok() || id != instance) return false;
            // A follower whose connection was cut while this machine takes
            // over dials again: it follows anew.
            if (takeover && machines.count(machine) && machine != takeover->lostHost &&
                proves(g.nonce, type, machine, s)) {
                takeFollower(std::move(g.conn), machine, takeover->lostHost, position);
                return true;
            }
            if (!isHost() || !members.count(machine) || !proves(g.nonce, type, machine, s) ||
                !log->acknowledge(machine, position)) {
                refuse(std::move(g.conn));
                return true;
            }
            takeRedial(std::move(g.conn), machine, position);
            return true;
        }
        case Frame::Follow: {
            const wire::InstanceId id = r.id();
            const uint32_t machine = r.u32();
            const uint32_t lostHost = r.u32();
            const uint64_t position = r.u64();
            const Signature s = readSignature(r);
            if (!r.ok() || id != instance) return false;
            if (!proves(g.nonce, type, machine, s)) {
                // A machine that left: the follower is shown the proof.
                if (!machines.count(machine) && leftProofs.count(machine)) {
                    answerNotHeld(*g.conn, machine);
                    retire(std::move(g.conn));
                } else {
                    refuse(std::move(g.conn));
                }
                return true;
            }
            takeFollower(std::move(g.conn), machine, lostHost, position);
            return true;
        }
        default:
            return false;
    }
}

void Session::State::admit(std::unique_ptr<Connection> conn, int port, const PublicKey& key) {
    const uint32_t machine = numberForNewcomer();
    if (!machine) {
        refuse(std::move(conn));
        return;
    }
    wire::Writer joined;
    joined.u32(machine).u32(conn->peerIp).u16(static_cast<uint16_t>(port));
    writeKey(joined, key);
    // Every other machine hears of the newcomer in the sequence; the
    // newcomer reads on from there.
    ownItem(Frame::MachineJoined, joined.data(), 0, machine);
    enroll(machine, {conn->peerIp, port, key});
    log->addReader(machine, log->last());
    conn->queue(wire::frame(Frame::Welcome, welcomeFor(machine)));
    conn->lastHeard = Clock::now();
    MemberLink& m = members[machine];
    m = MemberLink{};
    m.conn = std::move(conn);
}

void Session::State::takeRedial(std::unique_ptr<Connection> conn, uint32_t machine, uint64_t position) {
    MemberLink& m = members[machine];
    if (m.conn) {
        retire(std::move(m.conn));
    }
    // What it acknowledged was taken above; everything after comes again.
    static_cast<void>(position);
    log->rewind(machine);
    wire::Writer w;
    w.u32(m.taken);
    conn->queue(wire::frame(Frame::Resumed, w.data()));
    conn->lastHeard = Clock::now();
    m.conn = std::move(conn);
}

}  // namespace host::net
