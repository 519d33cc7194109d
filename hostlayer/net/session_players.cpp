/*
 * Keeps three sets of books: players by id and by owner, granted ids by machine, and the host's
 * supply of ids. The first two pair a main map with an index or count per machine, and both sides
 * must change together. An id in the pool goes from a counter into use, then rests in a queue
 * after retirement, and returns to the free list once its rest is over. Time comes in from the
 * caller, and resting ids are released only inside calls that pass it.
 */
#include "hostlayer/net/session_players.h"

#include <algorithm>

namespace host::net {

// The pointer stays good while other players come and go, since an unordered_map does not move its
// elements; it dies with this player's removal.
const Player* PlayerTable::find(uint32_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &it->second;
}

void PlayerTable::add(uint32_t id, uint32_t owner, const std::string& name) {
    byId_[id] = {id, owner, name, nextOrder_++};
    byOwner_[owner].insert(id);
}

void PlayerTable::remove(uint32_t id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    auto owned = byOwner_.find(it->second.owner);
    owned->second.erase(id);
    // An owner without players has no entry, so the index does not grow with machines long gone.
    if (owned->second.empty()) byOwner_.erase(owned);
    byId_.erase(it);
}

std::vector<uint32_t> PlayerTable::removeOwner(uint32_t owner) {
    std::vector<uint32_t> ids;
    // Ids are copied out first because the pointers lead into the map that the next loop erases
    // from.
    for (const Player* p : ownedBy(owner)) ids.push_back(p->id);
    for (uint32_t id : ids) byId_.erase(id);
    byOwner_.erase(owner);
    return ids;
}

size_t PlayerTable::countOf(uint32_t owner) const {
    auto it = byOwner_.find(owner);
    return it == byOwner_.end() ? 0 : it->second.size();
}

namespace {

std::vector<const Player*> sorted(std::vector<const Player*> list) {
    std::sort(list.begin(), list.end(), [](const Player* a, const Player* b) { return a->order < b->order; });
    return list;
}

}  // namespace

std::vector<const Player*> PlayerTable::inOrder() const {
    std::vector<const Player*> list;
    list.reserve(byId_.size());
    for (const auto& [id, p] : byId_) list.push_back(&p);
    return sorted(std::move(list));
}

std::vector<const Player*> PlayerTable::ownedBy(uint32_t owner) const {
    std::vector<const Player*> list;
    auto it = byOwner_.find(owner);
    if (it == byOwner_.end()) return list;
    for (uint32_t id : it->second) list.push_back(&byId_.at(id));
    return sorted(std::move(list));
}

void Grants::grant(uint32_t id, uint32_t machine) {
    // A repeated grant moves the id: if 7 goes from machine 2 to machine 3, the count of 2 falls
    // before that of 3 rises.
    erase(id);
    holders_[id] = machine;
    ++counts_[machine];
}

std::optional<uint32_t> Grants::holder(uint32_t id) const {
    auto it = holders_.find(id);
    if (it == holders_.end()) return std::nullopt;
    return it->second;
}

void Grants::erase(uint32_t id) {
    auto it = holders_.find(id);
    if (it == holders_.end()) return;
    if (--counts_[it->second] == 0) counts_.erase(it->second);
    holders_.erase(it);
}

std::vector<uint32_t> Grants::dropMachine(uint32_t machine) {
    std::vector<uint32_t> ids;
    if (!counts_.count(machine)) return ids;
    for (const auto& [id, holder] : holders_) {
        if (holder == machine) ids.push_back(id);
    }
    // Erasing waits until the scan is over, as it would invalidate the iterator the scan stands
    // on.
    for (uint32_t id : ids) holders_.erase(id);
    counts_.erase(machine);
    return ids;
}

size_t Grants::countOf(uint32_t machine) const {
    auto it = counts_.find(machine);
    return it == counts_.end() ? 0 : it->second;
}

uint32_t IdPool::take(Clock::time_point now) {
    wake(now);
    if (!free_.empty()) {
        const uint32_t id = free_.back();
        free_.pop_back();
        return id;
    }
    // Never 0 and never 0xFFFFFFFF.
    if (nextCounter_ > (1u << kCounterBits) - 2) return 0;
    // Host 3 with counter 1 gives 0x300001. Shifting right by 20 bits gets the host back, which is
    // how the other methods recognise their own ids.
    return host_ << kCounterBits | nextCounter_++;
}

void IdPool::giveBack(uint32_t id) {
    if (id >> kCounterBits == host_) free_.push_back(id);
}

void IdPool::retire(uint32_t id, uint32_t machine, Clock::time_point now) {
    resting_.push_back({id, machine, now});
    ++restingCounts_[machine];
}

size_t IdPool::restingOf(uint32_t machine, Clock::time_point now) {
    wake(now);
    auto it = restingCounts_.find(machine);
    return it == restingCounts_.end() ? 0 : it->second;
}

void IdPool::forgetChurnOf(uint32_t machine) {
    auto it = restingCounts_.find(machine);
    if (it == restingCounts_.end() || machine == 0) return;
    // The count is saved before its entry goes, then added to machine 0, so that the totals still
    // match the relabelled queue when wake() counts them down.
    const size_t resting = it->second;
    restingCounts_.erase(it);
    restingCounts_[0] += resting;
    for (Resting& r : resting_) {
        if (r.machine == machine) r.machine = 0;
    }
}

void IdPool::wake(Clock::time_point now) {
    // Stops at the first id still resting, which relies on retire() being called with times that
    // do not go backwards.
    while (!resting_.empty() && now - resting_.front().since >= rest_) {
        const Resting& r = resting_.front();
        // An id an earlier host issued counts against its machine's churn
        // while it rests, but never serves again: ids carry their host.
        if (r.id >> kCounterBits == host_) free_.push_back(r.id);
        if (--restingCounts_[r.machine] == 0) restingCounts_.erase(r.machine);
        resting_.pop_front();
    }
}

}  // namespace host::net
