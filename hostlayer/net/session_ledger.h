#pragma once
// The frames that pass between this machine and each other one, counted:
// what this machine sent is kept until the other acknowledges it, so that a
// link that breaks and is mended sends again exactly what did not arrive.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "hostlayer/net/session_link_buffer.h"
#include "hostlayer/net/session_wire.h"

namespace host::net {

// Whether a frame counts: every frame on a machine's link after the
// greeting, but the heartbeats that carry the counts.
bool countedFrame(wire::Frame type);

class LinkLedger {
public:
    // What one machine may leave unacknowledged: past it, the link cannot
    // be kept whole. Below a link's own backlog bound, so that a member's
    // link never drops what it has not sent.
    static constexpr size_t kMaxUnacknowledged = 15u << 20;
    // A receiver acknowledges at least every heartbeat, and sooner after
    // this many frames or bytes.
    static constexpr uint32_t kAckFrames = 64;
    static constexpr size_t kAckBytes = 1u << 20;

    explicit LinkLedger(BufferBudget& budget) : budget_(budget) {}

    // A new pair of machines: both count from 0.
    void start(uint32_t machine);
    // The machine left, or is no longer counted.
    void forget(uint32_t machine) { peers_.erase(machine); }

    // Counts a frame for `machine`, kept until acknowledged when `keep`.
    // False when it cannot be kept: more than the bound (or than the shared
    // budget holds) waits unacknowledged. A machine that has never
    // acknowledged anything (an older one) then simply has nothing kept.
    bool sent(uint32_t machine, const std::string& frame, bool keep);
    // A frame of `bytes` from `machine` was handled.
    void received(uint32_t machine, size_t bytes);
    uint32_t receivedFrom(uint32_t machine) const;

    // The machine has `count` frames of this one: false when that is not
    // within what was acknowledged before and what was sent.
    bool acknowledged(uint32_t machine, uint32_t count);
    enum class Resume { Whole, Missing, Bad };
    // The machine has `count` frames, on a mended link: `again` gets what
    // it lacks, in order. Missing when part of that was not kept; Bad as for
    // an acknowledgement that cannot be.
    Resume resume(uint32_t machine, uint32_t count, std::string& again);

    // The frames sent to `machine` so far.
    uint32_t sentTo(uint32_t machine) const;
    // Whether `machine` said it has handled the first `count` frames sent
    // to it (always, for a machine that never says: it cannot be told).
    bool handled(uint32_t machine, uint32_t count) const;

    // Whether so much arrived from `machine` since this machine last said
    // how much that it should say so before the next heartbeat.
    bool ackDue(uint32_t machine) const;
    // The count to send `machine` now, which it is told.
    uint32_t acknowledge(uint32_t machine);

private:
    struct Peer {
        uint32_t sent = 0;      // frames sent to it
        uint32_t acked = 0;     // of which it said it has these
        uint32_t received = 0;  // frames handled from it
        uint32_t told = 0;      // the count it was last told
        size_t bytesSinceTold = 0;
        bool acks = false;      // it has acknowledged at least once
        std::unique_ptr<LinkBuffer> kept;  // the last frames sent, whole
        std::deque<uint32_t> sizes;        // their sizes, oldest first
        uint32_t keptFrom() const { return sent - static_cast<uint32_t>(sizes.size()); }
    };
    Peer& peer(uint32_t machine);
    void drop(Peer& p, size_t frames);

    BufferBudget& budget_;
    std::map<uint32_t, Peer> peers_;
};

}  // namespace host::net
