#pragma once
// The sequence of a game: every reliable message and every change of the
// game, numbered by the host. The host keeps what some machine has not
// acknowledged (HostLog); every machine keeps what it delivered above the
// settled point and what it said that is not settled yet (SequenceView), so
// that a new host can bring every machine to the same point.
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostlayer/net/session_wire.h"

namespace host::net {

// The fields an Entry and a Submit carry before the item's payload: an item
// whose Entry would not fit in a frame cannot be numbered.
constexpr size_t kEntryFields = 8 + 4 + 4 + 1;
constexpr size_t kSubmitFields = 4 + 1;
constexpr size_t kMaxItemPayload = wire::kMaxPayload - kEntryFields;

// One item of the sequence: who said it (its origin, and the origin's count
// of what it said), what, and to whom.
struct Item {
    uint64_t position = 0;
    uint32_t origin = 0;
    uint32_t count = 0;
    wire::Frame type{};
    std::string payload;
    // 0: every machine but the origin and `except`; else that machine alone.
    uint32_t to = 0;
    uint32_t except = 0;
    // Sent again in a hand-over: machines at or above this position of the
    // old host's sequence have it already.
    uint64_t replayOf = 0;
    // At its origin: the place the host gave one of its own submissions
    // (Numbered); type and payload are in the origin's outbox.
    bool ownPlace = false;
    bool addressedTo(uint32_t machine) const {
        return machine != origin && (to ? machine == to : machine != except);
    }
    // The Entry frame, header included; as the host numbered it, in `wireFrame`.
    std::string entryFrame() const;
    std::string wireFrame;
};

// Where a member's own submissions stand, told it in runs: consecutive
// positions that hold consecutive counts of its own go in one Numbered.
struct NumberedRun {
    static constexpr uint32_t kMaxLength = 1u << 16;
    uint64_t position = 0;
    uint32_t count = 0;
    uint32_t length = 0;
    // Whether the item's place lengthens the run (else a new run begins).
    bool takes(const Item& item) {
        if (length && length < kMaxLength && item.position == position + length && item.count == count + length) {
            ++length;
            return true;
        }
        return false;
    }
    std::string frame() const;
};

// Reads an Entry's payload into an item (without its addressing).
bool readEntry(const std::string& payload, Item& item);

// As host: the items some machine has not acknowledged yet, and how far
// each machine is.
class HostLog {
public:
    // What waits for one machine, and for all, at most.
    static constexpr size_t kMaxWaitingPerMachine = 64u << 20;
    static constexpr size_t kMaxTotal = 192u << 20;

    explicit HostLog(uint64_t last = 0) : next_(last + 1), sealedTo_(last) {}

    // Numbers an item; the machines it is addressed to will get it.
    const Item& append(Item item);
    uint64_t last() const { return next_ - 1; }

    // A machine that reads the sequence from above `position`; one that
    // follows this host after a hand-over has acknowledged up to
    // `replayedTo` of the old host's sequence.
    void addReader(uint32_t machine, uint64_t position, uint64_t replayedTo = 0);
    void removeReader(uint32_t machine);
    // The machine has everything addressed to it up to `position`: false
    // when it claims more than was sent, or goes back.
    bool acknowledge(uint32_t machine, uint64_t position);
    // Sends again from what the machine acknowledged (a mended connection).
    void rewind(uint32_t machine);
    // Gives `send` the next items for `machine` until it returns false or
    // `window` bytes that it has not acknowledged are on their way to it;
    // the machine's sent position is then past every item it took (and
    // past those not addressed to it that came before). So little waits in
    // the system's buffers that what the host sends it alone (an answer, a
    // heartbeat) does not wait behind much. The machine's own items go to
    // `sendOwn` in their place, so that it knows where its words stand.
    // Entries do not wait for their seals: each seal goes to `sendSeal`
    // once it is made and the machine's sending reached its range, whether
    // its range holds anything for the machine or not. Unless `eager`, it
    // stops where nothing more concerns the machine.
    template <class SendSeal, class Send, class SendOwn>
    void sendNext(uint32_t machine, size_t window, bool eager, SendSeal sendSeal, Send send, SendOwn sendOwn);
    // Where sending to the machine stands: everything addressed to it up to
    // here has been handed over.
    uint64_t sentTo(uint32_t machine) const;

    // Every machine has acknowledged up to here; the items up to it go,
    // and the seals that end there.
    uint64_t settled() const;
    void trim();

    // Seals (session_seal.h): each covers first..last, and `chain` is the
    // running hash after it.
    struct SealFrame {
        uint64_t first;
        uint64_t last;
        std::string frame;
    };
    void addSeal(SealFrame seal, const std::array<uint8_t, 32>& chain);
    uint64_t sealedTo() const { return sealedTo_; }
    const std::array<uint8_t, 32>& chain() const { return chain_; }
    // What settled before it was sealed needs no seal: nobody will ask.
    void passUnsealed(uint64_t upTo) { sealedTo_ = upTo; }
    bool hasReaders() const { return !readers_.empty(); }
    const Item* item(uint64_t position) const { return at(position); }
    std::shared_ptr<const Item> shared(uint64_t position) const;
    // An origin's items up to this count are settled (or were dropped).
    uint32_t settledCount(uint32_t origin) const;
    // The last count of the origin's that was taken (numbered or dropped).
    uint32_t lastTaken(uint32_t origin) const;
    // A submission taken and dropped: it is settled with the next.
    void dropped(uint32_t origin, uint32_t count);
    // The origin's number serves a newcomer, whose counts start afresh.
    void forgetOrigin(uint32_t origin);

    size_t waitingFor(uint32_t machine) const;
    size_t total() const { return bytes_; }
    // The machine for which the most waits.
    uint32_t heaviest() const;

private:
    struct Reader {
        uint64_t acked = 0;
        uint64_t sent = 0;
        uint64_t sealSent = 0;  // the seals sent cover up to here
        uint64_t lastFor = 0;   // the last position addressed to it, or its own
        uint64_t replayedTo = 0;
        size_t waiting = 0;   // addressed to it and not acknowledged
        size_t inFlight = 0;  // of which sent
    };
    bool addressed(const Item& item, uint32_t machine, const Reader& r) const {
        return item.addressedTo(machine) && !(item.replayOf && item.replayOf <= r.replayedTo);
    }
    bool concerns(const Item& item, uint32_t machine, const Reader& r) const {
        return item.origin == machine || addressed(item, machine, r);
    }
    const Item* at(uint64_t position) const;
    // The first seal that ends at or after `position`, if any.
    const SealFrame* sealFrom(uint64_t position) const;
    uint64_t next_;
    uint64_t sealedTo_;
    std::array<uint8_t, 32> chain_{};
    std::deque<SealFrame> seals_;
    std::deque<std::shared_ptr<const Item>> items_;
    size_t bytes_ = 0;
    std::map<uint32_t, Reader> readers_;
    std::map<uint32_t, std::deque<uint32_t>> counts_;  // per origin, its items' counts in the log
    std::map<uint32_t, uint32_t> taken_;               // per origin, the last count taken
};

template <class SendSeal, class Send, class SendOwn>
void HostLog::sendNext(uint32_t machine, size_t window, bool eager, SendSeal sendSeal, Send send, SendOwn sendOwn) {
    auto it = readers_.find(machine);
    if (it == readers_.end()) return;
    Reader& r = it->second;
    // The seals made whose range starts at or below `upTo`, in order.
    auto sealsTo = [&](uint64_t upTo) {
        while (r.sealSent < sealedTo_) {
            const SealFrame* seal = sealFrom(r.sealSent + 1);
            if (!seal) {
                // Numbered before this host's seals, or while nobody read:
                // never sealed.
                r.sealSent = sealedTo_;
                break;
            }
            if (seal->first > r.sealSent + 1) {
                r.sealSent = seal->first - 1;
                continue;
            }
            if (seal->first > upTo) break;
            r.sealSent = seal->last;
            if (!sendSeal(seal->frame)) return false;
        }
        return true;
    };
    while (r.sent < last() && r.inFlight < window && (eager || r.lastFor > r.sent)) {
        if (!sealsTo(r.sent + 1)) return;
        const Item* item = at(++r.sent);
        if (!item) continue;
        if (item->origin == machine) {
            if (!sendOwn(*item)) return;
            continue;
        }
        if (!addressed(*item, machine, r)) continue;
        r.inFlight += item->payload.size() + 64;
        if (!send(*item)) return;
    }
    sealsTo(r.sent);
}

// A submission of a machine: what it said, counted, not numbered yet.
struct Submission {
    uint32_t count = 0;
    wire::Frame type{};
    std::string payload;
    std::string frame() const;  // the Submit frame
};

bool readSubmission(const std::string& payload, Submission& s);

// The submission of `count` in an outbox (which holds consecutive counts).
template <class Outbox>
auto submissionOf(Outbox& outbox, uint32_t count) -> decltype(&outbox.front()) {
    if (outbox.empty() || count < outbox.front().count) return nullptr;
    const size_t i = count - outbox.front().count;
    return i < outbox.size() && outbox[i].count == count ? &outbox[i] : nullptr;
}

// What one machine knows of the sequence: how far it delivered, the last
// count of each origin it delivered (so that an item sent again in a
// hand-over is delivered once), the tail it keeps, and its own outbox.
class SequenceView {
public:
    static constexpr size_t kMaxTail = 96u << 20;
    static constexpr size_t kMaxOutbox = 96u << 20;

    uint64_t position = 0;
    // Whether the item is new here (and notes it as delivered).
    bool deliver(const Item& item);
    uint32_t lastOf(uint32_t origin) const;
    void forgetOrigin(uint32_t origin) { lastCount_.erase(origin); }
    // A newcomer: the origin's items up to `count` came before it joined.
    void joinedAfter(uint32_t origin, uint32_t count) { lastCount_[origin] = count; }

    // The tail: items delivered above the settled point, and the seals of
    // the host that cover them, in the order received: a seal follows some
    // or all of the Entries of its range (a member does not check its own
    // host's seals: it believes its host).
    void keep(const Item& item);
    void settle(uint64_t settled);
    const std::deque<Item>& tail() const { return tail_; }
    void clearTail();
    struct HeldSeal {
        uint64_t first;
        uint64_t last;
        std::string frame;
    };
    // Keeps a seal unless it holds it already (sent again after a redial);
    // one that starts a chain (a new host's first) replaces those of the
    // host before.
    void keepSeal(uint64_t first, uint64_t last, bool startsChain, std::string frame);
    // The kept seal whose range holds `position`, if any.
    const HeldSeal* sealOf(uint64_t position) const;
    // Sealed up to here, as far as the seals this machine holds go.
    uint64_t sealedTo() const { return sealedTo_; }
    // The position this machine can bear out with what it holds: its
    // newest seal, and Entries it delivered above it.
    uint64_t shown() const {
        const uint64_t delivered = tail_.empty() ? 0 : tail_.back().position;
        const uint64_t sealed = seals_.empty() ? 0 : sealedTo_;
        return std::min(position, std::max(sealed, delivered));
    }
    // The position before the first seal of this host's chain (0 when this
    // machine did not see it).
    uint64_t chainFrom() const { return chainFrom_; }
    // Where the sending of a tail stands, so that a long one goes a part
    // at a time: the tail above `from`, Entries sent up to `entriesTo`,
    // seals up to the one that starts at `sealsTo`.
    struct TailCursor {
        uint64_t from = 0;
        uint64_t entriesTo = 0;
        uint64_t sealsTo = 0;
    };
    // Gives `send` the next frames of the tail above `at.from`, for as long
    // as `more()` holds: the seals whose range ends above it and the
    // Entries above it, in the order received; this machine's own in their
    // places, as the host numbered them, with the words of its outbox.
    // True once all is sent.
    template <class Send, class More>
    bool sendTail(TailCursor& at, Send send, More more) const;
    // An item of the tail as the host numbered it: its own with its words.
    // False for its own that the outbox no longer holds.
    bool entryOf(const Item& item, Item& entry) const;

    // Outbox: the next count, and what is not settled yet.
    uint32_t nextCount = 1;
    // False when the outbox has no room: the program's send fails.
    bool addToOutbox(Submission s);
    void settleOutbox(uint32_t count);
    const std::deque<Submission>& outbox() const { return outbox_; }
    uint32_t lastSubmitted() const { return nextCount - 1; }

private:
    void dropOldestOfTail();
    std::map<uint32_t, uint32_t> lastCount_;
    std::deque<Item> tail_;
    std::deque<HeldSeal> seals_;
    uint64_t sealedTo_ = 0;
    uint64_t chainFrom_ = 0;
    size_t tailBytes_ = 0;
    std::deque<Submission> outbox_;
    size_t outboxBytes_ = 0;
};

template <class Send, class More>
bool SequenceView::sendTail(TailCursor& at, Send send, More more) const {
    // Both are kept in position order: a part resumes where the last ended.
    auto seal = std::partition_point(seals_.begin(), seals_.end(),
                                     [&](const HeldSeal& s) { return s.first <= at.sealsTo; });
    auto sealsFrom = [&](uint64_t position) {
        for (; seal != seals_.end() && seal->first <= position; ++seal) {
            if (seal->last > at.from) send(seal->frame);
            at.sealsTo = seal->first;
        }
    };
    const uint64_t sentTo = std::max(at.from, at.entriesTo);
    auto item = std::partition_point(tail_.begin(), tail_.end(), [&](const Item& i) { return i.position <= sentTo; });
    for (; item != tail_.end(); ++item) {
        if (!more()) return false;
        sealsFrom(item->position);
        if (!item->ownPlace) {
            send(item->entryFrame());
        } else if (Item entry; entryOf(*item, entry)) {
            send(entry.entryFrame());
        }
        at.entriesTo = item->position;
    }
    sealsFrom(UINT64_MAX);
    return true;
}

}  // namespace host::net
