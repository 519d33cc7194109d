/*
 * Keeps the numbered sequence on the host's and the member's side, and turns its items into frames
 * and back. HostLog numbers each item in append(), holds it until its readers have acknowledged it
 * and lets it go in trim(), with the seals that lie beside the items. SequenceView tells repeats
 * by each origin's count, keeps a bounded tail of Entries and seals for a hand-over, and holds
 * this machine's submissions until settleOutbox(). An item weighs its payload plus 64 bytes
 * wherever sizes are summed, so what one method adds another must take off by the same sum.
 */
#include "hostlayer/net/session_sequence.h"

#include <algorithm>

namespace host::net {

// Addressing (to, except) and the replay mark are not sent. The order of the fields must stay that
// of readEntry(), and the seals' digests cover these bytes.
std::string Item::entryFrame() const {
    wire::Writer w;
    w.u64(position).u32(origin).u32(count).u8(static_cast<uint8_t>(type)).bytes(payload.data(), payload.size());
    return wire::frame(wire::Frame::Entry, w.data());
}

std::string NumberedRun::frame() const {
    wire::Writer w;
    w.u64(position).u32(count).u32(length);
    return wire::frame(wire::Frame::Numbered, w.data());
}

bool readEntry(const std::string& payload, Item& item) {
    wire::Reader r(payload.data(), payload.size());
    item.position = r.u64();
    item.origin = r.u32();
    item.count = r.u32();
    item.type = static_cast<wire::Frame>(r.u8());
    if (!r.ok()) return false;
    item.payload = r.rest();
    return true;
}

std::string Submission::frame() const {
    wire::Writer w;
    w.u32(count).u8(static_cast<uint8_t>(type)).bytes(payload.data(), payload.size());
    return wire::frame(wire::Frame::Submit, w.data());
}

bool readSubmission(const std::string& payload, Submission& s) {
    wire::Reader r(payload.data(), payload.size());
    s.count = r.u32();
    s.type = static_cast<wire::Frame>(r.u8());
    if (!r.ok()) return false;
    s.payload = r.rest();
    return true;
}

const Item& HostLog::append(Item item) {
    item.position = next_++;
    // After the position is set, since the frame contains it.
    item.wireFrame = item.entryFrame();
    const size_t size = item.payload.size() + 64;
    if (item.origin) {
        counts_[item.origin].push_back(item.count);
        uint32_t& taken = taken_[item.origin];
        taken = std::max(taken, item.count);
    }
    auto shared = std::make_shared<const Item>(std::move(item));
    for (auto& [machine, r] : readers_) {
        if (addressed(*shared, machine, r)) r.waiting += size;
        if (concerns(*shared, machine, r)) r.lastFor = shared->position;
    }
    bytes_ += size;
    items_.push_back(shared);
    return *items_.back();
}

const Item* HostLog::at(uint64_t position) const {
    if (items_.empty() || position < items_.front()->position) return nullptr;
    // Positions in the log have no gaps, so the distance from the front is the index: front 20 and
    // position 23 give 3.
    const uint64_t i = position - items_.front()->position;
    return i < items_.size() ? items_[static_cast<size_t>(i)].get() : nullptr;
}

// Unlike at(), this makes no check: the log must hold the position.
std::shared_ptr<const Item> HostLog::shared(uint64_t position) const {
    const uint64_t i = position - items_.front()->position;
    return items_[static_cast<size_t>(i)];
}

void HostLog::addReader(uint32_t machine, uint64_t position, uint64_t replayedTo) {
    Reader r;
    r.sent = r.sealSent = position;
    // A reader in a hand-over may stand below the point where sending starts: position 100 and
    // replayedTo 80 give sent 100 and acked 80, so it may acknowledge 90, and rewind() would go
    // back to 80.
    r.acked = replayedTo ? std::min(replayedTo, position) : position;
    r.replayedTo = replayedTo;
    for (uint64_t p = position + 1; p <= last(); ++p) {
        const Item* item = at(p);
        if (!item) continue;
        if (addressed(*item, machine, r)) r.waiting += item->payload.size() + 64;
        if (concerns(*item, machine, r)) r.lastFor = p;
    }
    readers_[machine] = r;
}

void HostLog::removeReader(uint32_t machine) {
    readers_.erase(machine);
}

bool HostLog::acknowledge(uint32_t machine, uint64_t position) {
    auto it = readers_.find(machine);
    if (it == readers_.end()) return true;
    Reader& r = it->second;
    // Neither back nor past what was sent: with acked 10 and sent 15, 9 and 16 are refused, while
    // 10 passes and changes nothing.
    if (position < r.acked || position > r.sent) return false;
    for (uint64_t p = r.acked + 1; p <= position; ++p) {
        if (const Item* item = at(p); item && addressed(*item, machine, r)) {
            r.waiting -= item->payload.size() + 64;
            r.inFlight -= std::min(r.inFlight, item->payload.size() + 64);
        }
    }
    r.acked = position;
    return true;
}

void HostLog::rewind(uint32_t machine) {
    if (auto it = readers_.find(machine); it != readers_.end()) {
        // The seals come again from there too: the member skips those it holds.
        it->second.sent = it->second.sealSent = it->second.acked;
        // waiting stays as it is, since it counts what is not acknowledged yet, sent or not.
        it->second.inFlight = 0;
    }
}

uint64_t HostLog::sentTo(uint32_t machine) const {
    auto it = readers_.find(machine);
    return it == readers_.end() ? last() : it->second.sent;
}

uint64_t HostLog::settled() const {
    // Without readers this stays last(), so trim() empties the log. Readers at 42 and 47 give 42.
    uint64_t s = last();
    for (const auto& [machine, r] : readers_) s = std::min(s, r.acked);
    return s;
}

void HostLog::trim() {
    const uint64_t s = settled();
    while (!items_.empty() && items_.front()->position <= s) {
        const Item& item = *items_.front();
        if (item.origin) {
            auto counts = counts_.find(item.origin);
            // Counts leave with their items. The comparison matters after forgetOrigin(): the
            // front may then belong to a later item, or be missing.
            if (counts != counts_.end() && !counts->second.empty() && counts->second.front() == item.count)
                counts->second.pop_front();
        }
        bytes_ -= item.payload.size() + 64;
        items_.pop_front();
    }
    while (!seals_.empty() && seals_.front().last <= s) seals_.pop_front();
}

void HostLog::addSeal(SealFrame seal, const std::array<uint8_t, 32>& chain) {
    sealedTo_ = seal.last;
    chain_ = chain;
    seals_.push_back(std::move(seal));
}

const HostLog::SealFrame* HostLog::sealFrom(uint64_t position) const {
    // The seal found may begin before the position or after it; sealOf() below asks for one that
    // holds it.
    auto it = std::lower_bound(seals_.begin(), seals_.end(), position,
                               [](const SealFrame& s, uint64_t p) { return s.last < p; });
    return it == seals_.end() ? nullptr : &*it;
}

uint32_t HostLog::settledCount(uint32_t origin) const {
    auto c = counts_.find(origin);
    // The oldest item still held sets the bound: counts 5, 6 and 7 in the log give 4.
    if (c != counts_.end() && !c->second.empty()) return c->second.front() - 1;
    return lastTaken(origin);
}

uint32_t HostLog::lastTaken(uint32_t origin) const {
    auto t = taken_.find(origin);
    return t == taken_.end() ? 0 : t->second;
}

// Takes a count without an item, so that lastTaken() moves past it though nothing is numbered.
void HostLog::dropped(uint32_t origin, uint32_t count) {
    uint32_t& taken = taken_[origin];
    taken = std::max(taken, count);
}

void HostLog::forgetOrigin(uint32_t origin) {
    counts_.erase(origin);
    taken_.erase(origin);
}

size_t HostLog::waitingFor(uint32_t machine) const {
    auto it = readers_.find(machine);
    return it == readers_.end() ? 0 : it->second.waiting;
}

uint32_t HostLog::heaviest() const {
    uint32_t machine = 0;
    size_t most = 0;
    for (const auto& [m, r] : readers_) {
        if (r.waiting > most) {
            most = r.waiting;
            machine = m;
        }
    }
    return machine;
}

bool SequenceView::entryOf(const Item& item, Item& entry) const {
    if (!item.ownPlace) {
        entry = item;
        return true;
    }
    // The content comes from this machine's own outbox; once the submission has been settled
    // there, the Entry cannot be rebuilt.
    const Submission* s = submissionOf(outbox_, item.count);
    if (!s) return false;
    entry = item;
    entry.ownPlace = false;
    entry.type = s->type;
    entry.payload = s->payload;
    return true;
}

bool SequenceView::deliver(const Item& item) {
    uint32_t& last = lastCount_[item.origin];
    // With last at 7, another 7 is a repeat, 9 is taken, and an 8 after it is refused. A count of
    // 0 stands outside this and passes.
    if (item.count && item.count <= last) return false;
    if (item.count) last = item.count;
    return true;
}

uint32_t SequenceView::lastOf(uint32_t origin) const {
    auto it = lastCount_.find(origin);
    return it == lastCount_.end() ? 0 : it->second;
}

void SequenceView::keep(const Item& item) {
    tail_.push_back(item);
    tailBytes_ += item.payload.size() + 64;
    while (tailBytes_ > kMaxTail && (!tail_.empty() || !seals_.empty())) dropOldestOfTail();
}

void SequenceView::dropOldestOfTail() {
    // A seal goes with the oldest Entries of its range.
    if (!seals_.empty() && (tail_.empty() || seals_.front().first <= tail_.front().position)) {
        tailBytes_ -= seals_.front().frame.size() + 64;
        seals_.pop_front();
    } else {
        tailBytes_ -= tail_.front().payload.size() + 64;
        tail_.pop_front();
    }
}

void SequenceView::keepSeal(uint64_t first, uint64_t last, bool startsChain, std::string frame) {
    if (startsChain) {
        // The first seal of the chain held, come again: nothing to do. Any other start replaces
        // the seals held, which do not link to the new chain.
        if (!seals_.empty() && seals_.front().frame == frame) return;
        for (const HeldSeal& s : seals_) tailBytes_ -= s.frame.size() + 64;
        seals_.clear();
        chainFrom_ = first - 1;
    } else if (last <= sealedTo_) {
        return;
    }
    sealedTo_ = last;
    tailBytes_ += frame.size() + 64;
    seals_.push_back({first, last, std::move(frame)});
    while (tailBytes_ > kMaxTail && (!tail_.empty() || !seals_.empty())) dropOldestOfTail();
}

const SequenceView::HeldSeal* SequenceView::sealOf(uint64_t position) const {
    auto it = std::lower_bound(seals_.begin(), seals_.end(), position,
                               [](const HeldSeal& s, uint64_t p) { return s.last < p; });
    return it != seals_.end() && it->first <= position ? &*it : nullptr;
}

void SequenceView::settle(uint64_t settled) {
    while (!tail_.empty() && tail_.front().position <= settled) {
        tailBytes_ -= tail_.front().payload.size() + 64;
        tail_.pop_front();
    }
    // The newest seal stays: it bears out this machine's position in a
    // hand-over when all it delivered has settled.
    while (seals_.size() > 1 && seals_.front().last <= settled) {
        tailBytes_ -= seals_.front().frame.size() + 64;
        seals_.pop_front();
    }
}

void SequenceView::clearTail() {
    tail_.clear();
    seals_.clear();
    // Back to 0, or keepSeal() could skip later seals as ones it had already.
    sealedTo_ = chainFrom_ = 0;
    tailBytes_ = 0;
}

bool SequenceView::addToOutbox(Submission s) {
    const size_t size = s.payload.size() + 64;
    if (outboxBytes_ + size > kMaxOutbox) return false;
    outboxBytes_ += size;
    outbox_.push_back(std::move(s));
    return true;
}

void SequenceView::settleOutbox(uint32_t count) {
    // Relies on counts lying in rising order, so that one count settles those up to it: 4, 5 and 8
    // settled to 6 leave 8.
    while (!outbox_.empty() && outbox_.front().count <= count) {
        outboxBytes_ -= outbox_.front().payload.size() + 64;
        outbox_.pop_front();
    }
}

}  // namespace host::net
