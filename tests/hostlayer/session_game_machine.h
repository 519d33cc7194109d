#pragma once
// One machine of a game that a session test plays in its own process, and
// everything its program has been told; and waiting on several of them.
#include <chrono>
#include <cstring>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hostlayer/net/session.h"

namespace session_test {

struct GameMachine {
    using Kind = host::net::SessionEvent::Kind;

    std::unique_ptr<host::net::Session> session;
    uint32_t player = 0;
    std::vector<host::net::SessionEvent> seen;

    void drain() {
        while (auto e = session->poll()) seen.push_back(*e);
    }
    // Whether an event of `kind` came, from `from` (any, when 0) with `data` (any, when empty).
    bool saw(Kind kind, uint32_t from = 0, const std::string& data = {}) const {
        for (const auto& e : seen) {
            if (e.kind == kind && (!from || e.player == from) && (data.empty() || e.data == data)) return true;
        }
        return false;
    }
    int count(Kind kind) const {
        int n = 0;
        for (const auto& e : seen) n += e.kind == kind;
        return n;
    }
    bool knows(uint32_t id) const { return playerIds().count(id) > 0; }
    std::set<uint32_t> playerIds() const {
        std::set<uint32_t> ids;
        for (const host::net::SessionPlayer& p : session->players()) ids.insert(p.id);
        return ids;
    }
};

// What each machine that still has a session has become, for a failure's
// message: its player, whether it hosts, how often it heard it took over or
// lost the session, and the players it knows.
inline std::string describe(const std::vector<GameMachine*>& machines) {
    std::string text;
    for (const GameMachine* m : machines) {
        if (!m->session) continue;
        text += "\n  p" + std::to_string(m->player) + ": host=" + std::to_string(m->session->isHost()) +
                " migrated=" + std::to_string(m->count(GameMachine::Kind::HostMigrated)) +
                " lost=" + std::to_string(m->count(GameMachine::Kind::SessionLost)) + " knows";
        for (uint32_t id : m->playerIds()) text += " " + std::to_string(id);
    }
    return text;
}

// Waits up to `ms` until `done` holds, draining the machines (those still in
// a session) meanwhile.
template <typename Done>
bool waitUntil(const std::vector<GameMachine*>& machines, int ms, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        for (GameMachine* m : machines) {
            if (m->session) m->drain();
        }
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The numbers (in their first four bytes) that the messages of `size` bytes
// from `from` carried to `at`, in the order they came; with `beforeLeaving`,
// only those that came before `from`'s player left.
inline std::vector<int> numbersFrom(const GameMachine& at, uint32_t from, size_t size, bool beforeLeaving = false) {
    std::vector<int> got;
    for (const auto& e : at.seen) {
        if (beforeLeaving && e.kind == GameMachine::Kind::PlayerDestroyed && e.player == from) break;
        if (e.kind == GameMachine::Kind::Message && e.player == from && e.data.size() == size) {
            int n;
            std::memcpy(&n, e.data.data(), sizeof n);
            got.push_back(n);
        }
    }
    return got;
}

// 0, 1, ... n - 1.
inline std::vector<int> upTo(int n) {
    std::vector<int> all;
    for (int i = 0; i < n; ++i) all.push_back(i);
    return all;
}

}  // namespace session_test
