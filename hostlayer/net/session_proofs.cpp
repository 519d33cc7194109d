// The host's seals as each machine uses them: a member keeps them with its
// tail and hands them on with it, and keeps the proof of each departure it
// heard; a new host checks the tail a follower hands it; a follower believes
// that it left the game only when it is shown the lost host's proof.
#include <algorithm>

#include "hostlayer/net/session_state.h"

namespace host::net {
namespace {

void writeBlob(wire::Writer& w, const std::string& blob) {
    w.u32(static_cast<uint32_t>(blob.size())).bytes(blob.data(), blob.size());
}

std::string readBlob(wire::Reader& r) {
    const uint32_t size = r.u32();
    if (!r.ok() || size > r.left()) return {};
    std::string blob(size, '\0');
    for (char& c : blob) c = static_cast<char>(r.u8());
    return blob;
}

}  // namespace

void Session::State::sealNumbered() {
    if (!sealer || sealerLog != log.get()) {
        sealer = std::make_unique<Sealer>(SealSigner{identity, instance, self}, [this] { wakeThread(); });
        sealerLog = log.get();
    }
    sealer->seal(*log);
}

bool Session::State::takeSeal(const std::string& payload) {
    // Its own host's seal is believed: only its bounds are read, to keep it
    // with the tail.
    Seal seal;
    wire::Reader r(payload.data(), payload.size());
    seal.first = r.u64();
    seal.last = r.u64();
    for (auto& b : seal.previous) b = r.u8();
    if (!r.ok() || seal.first == 0 || seal.last < seal.first || seal.last - seal.first >= kMaxSealRecords) return false;
    view.keepSeal(seal.first, seal.last, seal.startsChain(), wire::frame(Frame::Seal, payload));
    if (auto joined = joinedAt.find(self); joined != joinedAt.end() && seal.last >= joined->second)
        joinUnsealed = false;
    return true;
}

void Session::State::keepLeftProof(const Item& item) {
    wire::Reader r(item.payload.data(), item.payload.size());
    const uint32_t machine = r.u32();
    const SequenceView::HeldSeal* seal = view.sealOf(item.position);
    // Sealed alone, as a host seals a departure: a small proof.
    if (!r.ok() || !seal || seal->first != seal->last) return;
    leftProofs[machine] = {seal->frame.substr(wire::kHeaderSize), item.entryFrame().substr(wire::kHeaderSize)};
}

void Session::State::answerTail(uint64_t from) {
    tailAnswer = SequenceView::TailCursor{from, 0, 0};
    sendTailAnswer();
}

void Session::State::sendTailAnswer() {
    if (!tailAnswer || !hostConn || following || takeover) return;
    Connection& c = *hostConn;
    const bool done = view.sendTail(*tailAnswer, [&](const std::string& frame) { c.queue(frame); },
                                    [&] { return c.queued() < kFeedWindow && !turnSpent(); });
    if (!done) return;
    c.queue(wire::frame(Frame::TailEnd));
    tailAnswer.reset();
}

void Session::State::answerNotHeld(Connection& conn, uint32_t machine) {
    wire::Writer w;
    w.u8(3).u64(view.position);
    if (auto proof = leftProofs.find(machine); proof != leftProofs.end()) {
        writeBlob(w, proof->second.seal);
        writeBlob(w, proof->second.entry);
    }
    conn.queue(wire::frame(Frame::Followed, w.data()));
}

bool Session::State::refusalProven(wire::Reader& r) const {
    r.u64();
    LeftProof proof;
    proof.seal = readBlob(r);
    proof.entry = readBlob(r);
    auto host = machines.find(following->lostHost);
    auto joined = joinedAt.find(self);
    const uint64_t since = joined == joinedAt.end() ? 0 : joined->second;
    return r.ok() && host != machines.end() && provesLeft(proof, instance, host->first, host->second.key, self, since);
}

void Session::State::askTail(uint32_t source, uint64_t from) {
    Takeover& t = *takeover;
    TailCheck::Source s;
    s.instance = instance;
    s.lostHost = t.lostHost;
    if (auto host = machines.find(t.lostHost); host != machines.end()) s.key = host->second.key;
    s.machine = source;
    s.claim = t.followers[source].position;
    // Nothing is checked where the source could hold nothing of the lost
    // host's: before it joined, before the lost host's seals began.
    s.start = std::max(from, view.chainFrom());
    if (auto joined = joinedAt.find(source); joined != joinedAt.end()) s.start = std::max(s.start, joined->second);
    t.tailCheck.emplace(s);
    t.tail.clear();
    wire::Writer w;
    w.u64(from);
    t.followers[source].conn->queue(wire::frame(Frame::TailRequest, w.data()));
}

bool Session::State::takeTailFrame(Frame type, const std::string& payload) {
    Takeover& t = *takeover;
    if (type == Frame::Seal) return t.tailCheck->takeSeal(payload);
    Item item;
    bool counts = false;
    if (!readEntry(payload, item) || !t.tailCheck->takeEntry(payload, item, counts)) return false;
    if (counts) t.tail.push_back(std::move(item));
    return true;
}

bool Session::State::tailBorneOut() {
    Takeover& t = *takeover;
    t.tailSealedTo = t.tailCheck->sealedTo();
    return t.tailCheck->finish();
}

}  // namespace host::net
