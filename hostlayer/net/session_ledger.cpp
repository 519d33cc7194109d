#include "hostlayer/net/session_ledger.h"

namespace host::net {

bool countedFrame(wire::Frame type) {
    switch (type) {
        case wire::Frame::Join:
        case wire::Frame::Welcome:
        case wire::Frame::Hello:
        case wire::Frame::HelloAck:
        case wire::Frame::Refused:
        case wire::Frame::Relink:
        case wire::Frame::RelinkAck:
        case wire::Frame::Heartbeat:
            return false;
        default:
            return true;
    }
}

LinkLedger::Peer& LinkLedger::peer(uint32_t machine) {
    Peer& p = peers_[machine];
    if (!p.kept) p.kept = std::make_unique<LinkBuffer>(budget_);
    return p;
}

void LinkLedger::start(uint32_t machine) {
    peers_.erase(machine);
    peer(machine);
}

void LinkLedger::drop(Peer& p, size_t frames) {
    size_t bytes = 0;
    for (; frames > 0 && !p.sizes.empty(); --frames) {
        bytes += p.sizes.front();
        p.sizes.pop_front();
    }
    p.kept->consume(bytes);
}

bool LinkLedger::sent(uint32_t machine, const std::string& frame, bool keep) {
    Peer& p = peer(machine);
    ++p.sent;
    if (!keep) {
        drop(p, p.sizes.size());
        return true;
    }
    if (p.kept->size() + frame.size() <= kMaxUnacknowledged && p.kept->append(frame.data(), frame.size())) {
        p.sizes.push_back(static_cast<uint32_t>(frame.size()));
        return true;
    }
    // What no longer fits is not kept, nor what went before it: a link
    // that broke now could not be mended whole.
    drop(p, p.sizes.size());
    return !p.acks;
}

void LinkLedger::received(uint32_t machine, size_t bytes) {
    Peer& p = peer(machine);
    ++p.received;
    p.bytesSinceTold += bytes;
}

uint32_t LinkLedger::receivedFrom(uint32_t machine) const {
    auto it = peers_.find(machine);
    return it == peers_.end() ? 0 : it->second.received;
}

bool LinkLedger::acknowledged(uint32_t machine, uint32_t count) {
    Peer& p = peer(machine);
    // Counts wrap: what lies between the last acknowledgement and the last
    // frame sent is measured from the former.
    const uint32_t advance = count - p.acked;
    if (advance > p.sent - p.acked) return false;
    p.acked = count;
    p.acks = true;
    // The kept frames up to `count` arrived; when it lies before the first
    // one kept, those before were dropped already.
    const uint32_t gone = count - p.keptFrom();
    if (gone <= p.sizes.size()) drop(p, gone);
    return true;
}

LinkLedger::Resume LinkLedger::resume(uint32_t machine, uint32_t count, std::string& again) {
    if (!acknowledged(machine, count)) return Resume::Bad;
    Peer& p = peer(machine);
    // Whole when the frames kept start right after the last one it has.
    if (p.keptFrom() != count) return Resume::Missing;
    const std::string_view rest = p.kept->view();
    again.assign(rest.data(), rest.size());
    return Resume::Whole;
}

uint32_t LinkLedger::sentTo(uint32_t machine) const {
    auto it = peers_.find(machine);
    return it == peers_.end() ? 0 : it->second.sent;
}

bool LinkLedger::handled(uint32_t machine, uint32_t count) const {
    auto it = peers_.find(machine);
    if (it == peers_.end() || !it->second.acks) return true;
    // Counts wrap: measured back from the last frame sent.
    const Peer& p = it->second;
    return p.sent - p.acked <= p.sent - count;
}

bool LinkLedger::ackDue(uint32_t machine) const {
    auto it = peers_.find(machine);
    if (it == peers_.end()) return false;
    const Peer& p = it->second;
    return p.received - p.told >= kAckFrames || (p.received != p.told && p.bytesSinceTold >= kAckBytes);
}

uint32_t LinkLedger::acknowledge(uint32_t machine) {
    Peer& p = peer(machine);
    p.told = p.received;
    p.bytesSinceTold = 0;
    return p.received;
}

}  // namespace host::net
