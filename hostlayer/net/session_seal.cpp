#include "hostlayer/net/session_seal.h"

#include <sodium.h>

namespace host::net {
namespace {

// A seal's payload: first u64, last u64, previous (32), the records, the
// signature (64).
constexpr size_t kSealHead = 8 + 8 + 32;
constexpr size_t kRecordSize = 4 + 4 + 4 + 1 + 32;
constexpr size_t kSignatureSize = 64;

void writeRecord(wire::Writer& w, const Item& item) {
    w.u32(item.origin).u32(item.to).u32(item.except).u8(item.replayOf ? 1 : 0);
    const Digest d = entryDigest(item.wireFrame.data() + wire::kHeaderSize, item.wireFrame.size() - wire::kHeaderSize);
    w.bytes(d.data(), d.size());
}

// Seals the log's items first..last as one seal, and signs it.
void sealRun(HostLog& log, const Identity& identity, const wire::InstanceId& instance, uint32_t host, uint64_t first,
             uint64_t last) {
    wire::Writer w;
    w.u64(first).u64(last).bytes(log.chain().data(), log.chain().size());
    for (uint64_t p = first; p <= last; ++p) writeRecord(w, *log.item(p));
    const Signature none{};
    w.bytes(none.data(), none.size());
    std::string payload = w.data();
    const Digest chain = chainAfter(log.chain(), payload);
    const Signature s = identity.sign(SealContext{instance, host, last, chain});
    payload.replace(payload.size() - s.size(), s.size(), reinterpret_cast<const char*>(s.data()), s.size());
    log.addSeal({first, last, wire::frame(wire::Frame::Seal, payload)}, chain);
}

}  // namespace

Digest entryDigest(const char* payload, size_t size) {
    Digest d{};
    crypto_generichash(d.data(), d.size(), reinterpret_cast<const unsigned char*>(payload), size, nullptr, 0);
    return d;
}

bool readSeal(const std::string& payload, Seal& seal) {
    if (payload.size() < kSealHead + kRecordSize + kSignatureSize) return false;
    wire::Reader r(payload.data(), payload.size());
    seal.first = r.u64();
    seal.last = r.u64();
    for (auto& b : seal.previous) b = r.u8();
    const size_t records = (payload.size() - kSealHead - kSignatureSize) / kRecordSize;
    if (seal.first == 0 || seal.last < seal.first || seal.last - seal.first + 1 != records ||
        kSealHead + records * kRecordSize + kSignatureSize != payload.size())
        return false;
    seal.records.resize(records);
    for (SealRecord& record : seal.records) {
        record.origin = r.u32();
        record.to = r.u32();
        record.except = r.u32();
        record.replay = r.u8() != 0;
        for (auto& b : record.digest) b = r.u8();
    }
    seal.signature = readSignature(r);
    return r.ok() && r.atEnd();
}

Digest chainAfter(const Digest& previous, const std::string& payload) {
    // previous || first || last || records
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, 32);
    const auto* bytes = reinterpret_cast<const unsigned char*>(payload.data());
    crypto_generichash_update(&state, previous.data(), previous.size());
    crypto_generichash_update(&state, bytes, 16);
    crypto_generichash_update(&state, bytes + kSealHead, payload.size() - kSealHead - kSignatureSize);
    Digest d{};
    crypto_generichash_final(&state, d.data(), d.size());
    return d;
}

void sealNumbered(HostLog& log, const Identity& identity, const wire::InstanceId& instance, uint32_t host) {
    if (log.sealedTo() >= log.last()) return;
    // What settled before it was sealed (numbered while nobody read, or
    // before the only reader came) nobody will ask for.
    uint64_t first = log.sealedTo() + 1;
    while (first <= log.last() && !log.item(first)) ++first;
    if (!log.hasReaders()) first = log.last() + 1;
    if (first > log.sealedTo() + 1) log.passUnsealed(first - 1);
    for (uint64_t p = first; p <= log.last(); ++p) {
        const bool left = log.item(p)->type == wire::Frame::MachineLeft;
        // A departure goes alone: what came before it first.
        if (left && p > first) {
            sealRun(log, identity, instance, host, first, p - 1);
            first = p;
        }
        if (left || p - first + 1 == kMaxSealRecords || p == log.last()) {
            sealRun(log, identity, instance, host, first, p);
            first = p + 1;
        }
    }
}

bool provesLeft(const LeftProof& proof, const wire::InstanceId& instance, uint32_t host, const PublicKey& key,
                uint32_t machine, uint64_t joined) {
    Seal seal;
    Item item;
    if (!readSeal(proof.seal, seal) || !readEntry(proof.entry, item)) return false;
    if (item.position < seal.first || item.position > seal.last || item.position <= joined) return false;
    wire::Reader r(item.payload.data(), item.payload.size());
    if (item.type != wire::Frame::MachineLeft || r.u32() != machine || !r.ok()) return false;
    if (entryDigest(proof.entry.data(), proof.entry.size()) != seal.records[item.position - seal.first].digest)
        return false;
    return verifySeal(key, {instance, host, seal.last, chainAfter(seal.previous, proof.seal)}, seal.signature);
}

bool TailCheck::takeSeal(const std::string& payload) {
    Seal seal;
    if (!readSeal(payload, seal)) return false;
    if (!started_) {
        // The first seal must reach down to where the tail is checked from.
        if (seal.first > source_.start + 1) return false;
        started_ = true;
        chain_ = seal.previous;
    } else if (seal.first != sealedTo_ + 1 || seal.previous != chain_) {
        return false;
    }
    chain_ = chainAfter(chain_, payload);
    sealedTo_ = seal.last;
    lastSignature_ = seal.signature;
    for (uint64_t p = seal.first; p <= seal.last; ++p) {
        if (p <= source_.start || p <= entriesTo_ || p > source_.claim) continue;
        const SealRecord& record = seal.records[p - seal.first];
        expected_.push_back({p, record.addressedTo(source_.machine) && !record.replay, record.digest});
    }
    return true;
}

bool TailCheck::passBelow(uint64_t position) {
    while (!expected_.empty() && expected_.front().position < position) {
        if (expected_.front().required) return false;
        expected_.pop_front();
    }
    return true;
}

bool TailCheck::takeEntry(const std::string& payload, const Item& item, bool& counts) {
    counts = false;
    if (item.position <= entriesTo_) return false;  // out of order
    entriesTo_ = item.position;
    if (item.position <= source_.start || item.position > source_.claim) return true;
    // A seal that came before covers it, and says it is this Entry.
    if (item.position > sealedTo_ || !passBelow(item.position) || expected_.empty() ||
        expected_.front().position != item.position)
        return false;
    if (entryDigest(payload.data(), payload.size()) != expected_.front().digest) return false;
    expected_.pop_front();
    counts = true;
    return true;
}

bool TailCheck::finish() {
    // Nothing above the start claimed: nothing to bear out.
    if (source_.claim <= source_.start) return true;
    if (!started_ || sealedTo_ < source_.claim || !passBelow(source_.claim + 1)) return false;
    return verifySeal(source_.key, {source_.instance, source_.lostHost, sealedTo_, chain_}, lastSignature_);
}

}  // namespace host::net
