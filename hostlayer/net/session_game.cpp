// What the items of the sequence do to the game as this machine knows it,
// host or member alike, and the Welcome that tells a newcomer all of it.
#include <algorithm>

#include "hostlayer/net/session_state.h"

namespace host::net {

void Session::State::deliver(SessionEvent event, uint32_t sender) {
    events.push(std::move(event), sender);
    // A host cannot leave what comes unread: it leaves the game.
    if (isHost() && events.bytes() > kMaxEventBytes) tooFarBehind = true;
}

void Session::State::deliverUnreliable(uint32_t machine, uint32_t player, std::string data) {
    // Dropped rather than let it count toward a bound that makes this
    // machine leave or stop reading; at the host, nor past its sender's
    // share, beyond which that sender's reliable words wait.
    const size_t cost = data.size() + EventQueue::kOverhead;
    if (events.bytes() + cost > kMaxUnreliableEventBytes) return;
    if (isHost() && events.bytesFrom(machine) + cost > kMaxEventBytesPerSender) return;
    deliver({SessionEvent::Kind::Message, player, {}, std::move(data)}, machine);
}

std::optional<uint32_t> Session::State::addressee(Frame type, const std::string& payload) const {
    if (type != Frame::Message) return 0;
    wire::Reader r(payload.data(), payload.size());
    r.u32();
    const uint32_t player = r.u32();
    if (!player) return 0;
    // To one player: its machine alone; nothing travels to nobody, or to
    // this machine itself.
    const uint32_t owner = ownerOf(player);
    if (!owner || owner == self) return std::nullopt;
    return owner;
}

uint32_t Session::State::ownerOf(uint32_t player) const {
    const Player* p = players.find(player);
    return p ? p->owner : 0;
}

void Session::State::addPlayer(uint32_t id, uint32_t owner, const std::string& playerName) {
    players.add(id, owner, playerName);
    if (owner != self) deliver({SessionEvent::Kind::PlayerCreated, id, playerName, {}}, owner);
}

void Session::State::enroll(uint32_t machine, MachineInfo info) {
    info.rank = ++lastRank;
    machines[machine] = info;
}

std::vector<uint32_t> Session::State::inJoinOrder() const {
    std::vector<uint32_t> order;
    for (const auto& [number, info] : machines) order.push_back(number);
    std::sort(order.begin(), order.end(),
              [this](uint32_t a, uint32_t b) { return machines.at(a).rank < machines.at(b).rank; });
    return order;
}

void Session::State::removeMachine(uint32_t machine) {
    machines.erase(machine);
    // The host whose loss began a hand-over is numbered gone: it is over.
    if (machine == handOverFrom) {
        handOverEnded();
        if (leaving) leaveAnew();
    }
    joinedAt.erase(machine);
    for (uint32_t id : players.removeOwner(machine)) {
        deliver({SessionEvent::Kind::PlayerDestroyed, id, {}, {}});
        if (ids) ids->retire(id, machine, Clock::now());
    }
    for (uint32_t id : granted.dropMachine(machine)) {
        if (ids) ids->giveBack(id);
    }
    if (ids) ids->forgetChurnOf(machine);
    // A newcomer may get the number: its counts start afresh.
    view.forgetOrigin(machine);
}

void Session::State::apply(const Item& item) {
    wire::Reader r(item.payload.data(), item.payload.size());
    switch (item.type) {
        case Frame::MachineJoined: {
            const uint32_t machine = r.u32();
            MachineInfo info;
            info.ip = r.u32();
            info.port = r.u16();
            info.key = readKey(r);
            if (!r.ok() || machine == 0 || machine > kMaxMachine) return;
            if (machine != self) enroll(machine, info);
            highestNumber = std::max(highestNumber, machine);
            // A number that serves again: what proved its holder's leave is old.
            joinedAt[machine] = item.position;
            leftProofs.erase(machine);
            return;
        }
        case Frame::MachineLeft: {
            const uint32_t machine = r.u32();
            if (!r.ok()) return;
            if (machine == self) {
                loseSession();
            } else {
                removeMachine(machine);
            }
            return;
        }
        case Frame::PlayerGranted: {
            const uint32_t id = r.u32();
            const uint32_t machine = r.u32();
            // No more than a host may give: to machines in the game, within
            // their bounds.
            if (!r.ok() || !validId(id) || players.find(id) || !machines.count(machine) ||
                granted.countOf(machine) >= kMaxPlayersPerMachine || granted.size() >= kMaxListed)
                return;
            granted.grant(id, machine);
            return;
        }
        case Frame::PlayerCreated: {
            const uint32_t id = r.u32();
            std::string playerName = r.name();
            if (!r.ok() || !validId(id)) return;
            granted.erase(id);
            if (!players.find(id)) addPlayer(id, item.origin, playerName);
            return;
        }
        case Frame::PlayerDestroyed: {
            const uint32_t id = r.u32();
            const Player* p = players.find(id);
            if (!r.ok() || !p || p->owner != item.origin) return;
            players.remove(id);
            if (item.origin != self) deliver({SessionEvent::Kind::PlayerDestroyed, id, {}, {}}, item.origin);
            if (ids) ids->retire(id, item.origin, Clock::now());
            return;
        }
        case Frame::Message: {
            const uint32_t from = r.u32();
            const uint32_t to = r.u32();
            if (!r.ok() || item.origin == self) return;
            if (to == 0 || ownerOf(to) == self) deliver({SessionEvent::Kind::Message, from, {}, r.rest()}, item.origin);
            return;
        }
        default:
            return;
    }
}

std::string Session::State::welcomeFor(uint32_t machine) const {
    wire::Writer w;
    w.u32(machine).u32(self).u64(log->last()).u32(highestNumber);
    // In the order they joined, which decides who takes over.
    w.u32(static_cast<uint32_t>(machines.size()));
    for (uint32_t number : inJoinOrder()) {
        const MachineInfo& info = machines.at(number);
        w.u32(number).u32(info.ip).u16(static_cast<uint16_t>(info.port));
        writeKey(w, info.key);
    }
    const std::vector<const Player*> all = players.inOrder();
    w.u32(static_cast<uint32_t>(all.size()));
    for (const Player* p : all) w.u32(p->id).u32(p->owner).name(p->name);
    w.u32(static_cast<uint32_t>(granted.size()));
    for (const auto& [id, holder] : granted.all()) w.u32(id).u32(holder);
    // What each machine said before the newcomer came: a hand-over may
    // number it again, and the newcomer must know it is not its to deliver.
    w.u32(static_cast<uint32_t>(machines.size()));
    for (const auto& [number, info] : machines) w.u32(number).u32(log->lastTaken(number));
    return w.data();
}

bool Session::State::takeWelcome(wire::Reader& r) {
    self = r.u32();
    hostMachine = r.u32();
    view.position = r.u64();
    highestNumber = r.u32();
    const uint32_t count = r.u32();
    if (!r.ok() || self == 0 || self > kMaxMachine || hostMachine == 0 || hostMachine > kMaxMachine ||
        hostMachine == self || count > kMaxMachine + 1)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t number = r.u32();
        MachineInfo info;
        info.ip = r.u32();
        info.port = r.u16();
        info.key = readKey(r);
        if (!r.ok() || number == 0 || number > kMaxMachine || machines.count(number)) return false;
        enroll(number, info);
    }
    if (!machines.count(self) || !machines.count(hostMachine)) return false;
    const uint32_t listed = r.u32();
    if (!r.ok() || listed > kMaxListed + kMaxPlayersPerMachine) return false;
    for (uint32_t i = 0; i < listed; ++i) {
        const uint32_t id = r.u32();
        const uint32_t owner = r.u32();
        std::string playerName = r.name();
        if (!r.ok() || !validId(id) || !machines.count(owner) || owner == self) return false;
        if (!players.find(id)) addPlayer(id, owner, playerName);
    }
    const uint32_t grantCount = r.u32();
    if (!r.ok() || grantCount > kMaxListed) return false;
    for (uint32_t i = 0; i < grantCount; ++i) {
        const uint32_t id = r.u32();
        const uint32_t holder = r.u32();
        if (!r.ok() || !validId(id)) return false;
        granted.grant(id, holder);
    }
    const uint32_t said = r.u32();
    if (!r.ok() || said > kMaxMachine + 1) return false;
    for (uint32_t i = 0; i < said; ++i) {
        const uint32_t origin = r.u32();
        const uint32_t count = r.u32();
        if (!r.ok()) return false;
        if (origin != self) view.joinedAfter(origin, count);
    }
    view.clearTail();
    joinedAt[self] = view.position;
    joinUnsealed = true;
    return r.ok();
}

}  // namespace host::net
