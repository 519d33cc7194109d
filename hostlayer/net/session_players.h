#pragma once
// The players of a session and the ids behind them: players found by id in
// constant time, the grants a host made that their machines have not yet
// announced, and the host's pool of ids, which takes back the ids of players
// gone once every machine has had a time-out to see them go.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace host::net {

struct Player {
    uint32_t id;
    uint32_t owner;
    std::string name;
    uint64_t order;  // when it became known
};

class PlayerTable {
public:
    const Player* find(uint32_t id) const;
    void add(uint32_t id, uint32_t owner, const std::string& name);
    void remove(uint32_t id);
    // Removes every player of `owner`; their ids, in the order they became known.
    std::vector<uint32_t> removeOwner(uint32_t owner);
    size_t countOf(uint32_t owner) const;
    size_t size() const { return byId_.size(); }
    // Every player, or those of one owner, in the order they became known.
    std::vector<const Player*> inOrder() const;
    std::vector<const Player*> ownedBy(uint32_t owner) const;

private:
    std::unordered_map<uint32_t, Player> byId_;
    std::unordered_map<uint32_t, std::unordered_set<uint32_t>> byOwner_;
    uint64_t nextOrder_ = 0;
};

// Ids a host granted to machines that have not announced them yet: the host
// keeps its own, and members keep what the host told them of.
class Grants {
public:
    void grant(uint32_t id, uint32_t machine);
    std::optional<uint32_t> holder(uint32_t id) const;
    void erase(uint32_t id);
    // Forgets the grants of `machine`; their ids.
    std::vector<uint32_t> dropMachine(uint32_t machine);
    size_t countOf(uint32_t machine) const;
    size_t size() const { return holders_.size(); }
    const std::unordered_map<uint32_t, uint32_t>& all() const { return holders_; }

private:
    std::unordered_map<uint32_t, uint32_t> holders_;
    std::unordered_map<uint32_t, size_t> counts_;
};

// The ids a host issues: its machine number in the top 12 bits and a count
// below, so ids of different hosts never meet.
class IdPool {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kCounterBits = 20;

    IdPool(uint32_t host, std::chrono::milliseconds rest) : host_(host), rest_(rest) {}
    // A free id, or 0 when none is left.
    uint32_t take(Clock::time_point now);
    // An id that no machine but the host knows of: free again at once.
    void giveBack(uint32_t id);
    // The id of a player of `machine` that is gone: free again once every
    // machine has had the rest time to see it go.
    void retire(uint32_t id, uint32_t machine, Clock::time_point now);
    // The ids of `machine`'s players that went within the rest time.
    size_t restingOf(uint32_t machine, Clock::time_point now);
    // `machine` left: the ids of its players rest on, but count as nobody's.
    void forgetChurnOf(uint32_t machine);

private:
    void wake(Clock::time_point now);
    struct Resting {
        uint32_t id;
        uint32_t machine;
        Clock::time_point since;
    };
    uint32_t host_;
    std::chrono::milliseconds rest_;
    uint32_t nextCounter_ = 1;
    std::vector<uint32_t> free_;
    std::deque<Resting> resting_;
    std::unordered_map<uint32_t, size_t> restingCounts_;
};

}  // namespace host::net
