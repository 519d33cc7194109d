/*
 * Turns runs of numbered Entries into signed seals as host, and checks such seals as another
 * machine. Going out, sealItems() cuts the items into runs, and each run extends the running hash
 * and is signed; sealNumbered() does this on the calling thread, while Sealer gives the items to
 * its own thread and adds the finished seals to the log at a later call. Coming in, readSeal()
 * checks the shape and chainAfter() rebuilds the hash that was signed. provesLeft() does so for a
 * single seal, TailCheck for a row of them together with their Entries.
 */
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
    // The header is left out because a receiver hashes the payload it read, which comes without
    // one.
    const Digest d = entryDigest(item.wireFrame.data() + wire::kHeaderSize, item.wireFrame.size() - wire::kHeaderSize);
    w.bytes(d.data(), d.size());
}

// Seals items (consecutive positions) as one seal after the running hash
// `chain`, signs it, and moves `chain` past it.
MadeSeal sealRun(const SealSigner& signer, const Item* const* items, size_t count, Digest& chain) {
    const uint64_t first = items[0]->position;
    const uint64_t last = first + count - 1;
    wire::Writer w;
    w.u64(first).u64(last).bytes(chain.data(), chain.size());
    for (size_t i = 0; i < count; ++i) writeRecord(w, *items[i]);
    // Zeros hold the signature's place until the hash is known. chainAfter() leaves out the last
    // 64 bytes, so putting the signature there afterwards does not change the hash it signs.
    const Signature none{};
    w.bytes(none.data(), none.size());
    std::string payload = w.data();
    chain = chainAfter(chain, payload);
    const Signature s = signer.identity.sign(SealContext{signer.instance, signer.host, last, chain});
    payload.replace(payload.size() - s.size(), s.size(), reinterpret_cast<const char*>(s.data()), s.size());
    return {{first, last, wire::frame(wire::Frame::Seal, payload)}, chain};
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
    // The division rounds down, so the last test turns away stray bytes: 10 to 12 needs three
    // records and exactly 48 + 135 + 64 = 247 bytes. A first of 0 is refused before the
    // subtraction, which keeps last - first + 1 from wrapping.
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
    // The payload's own previous hash is skipped, since the one given stands in its place. The
    // payload must have passed readSeal() or come from sealRun(): one too short would wrap this
    // size.
    crypto_generichash_update(&state, bytes + kSealHead, payload.size() - kSealHead - kSignatureSize);
    Digest d{};
    crypto_generichash_final(&state, d.data(), d.size());
    return d;
}

std::vector<MadeSeal> sealItems(const SealSigner& signer, const std::vector<const Item*>& items, Digest chain) {
    std::vector<MadeSeal> made;
    size_t first = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const bool left = items[i]->type == wire::Frame::MachineLeft;
        // A departure goes alone: what came before it first.
        if (left && i > first) {
            made.push_back(sealRun(signer, &items[first], i - first, chain));
            first = i;
        }
        // A run closes at a departure, when it is full, or with the last item. Positions 5, 6 and
        // 7 with a departure at 6 give three seals of one record.
        if (left || i - first + 1 == kMaxSealRecords || i + 1 == items.size()) {
            made.push_back(sealRun(signer, &items[first], i - first + 1, chain));
            first = i + 1;
        }
    }
    return made;
}

namespace {

// The first position of the log to seal: what settled before it was sealed
// (numbered while nobody read, or before the only reader came) nobody will
// ask for, and is passed.
uint64_t firstToSeal(HostLog& log) {
    uint64_t first = log.sealedTo() + 1;
    while (first <= log.last() && !log.item(first)) ++first;
    // With no reader the whole log is passed, and the result, last() + 1, tells the callers that
    // there is nothing to seal.
    if (!log.hasReaders()) first = log.last() + 1;
    if (first > log.sealedTo() + 1) log.passUnsealed(first - 1);
    return first;
}

}  // namespace

void sealNumbered(HostLog& log, const SealSigner& signer) {
    std::vector<const Item*> items;
    for (uint64_t p = firstToSeal(log); p <= log.last(); ++p) items.push_back(log.item(p));
    if (items.empty()) return;
    for (MadeSeal& m : sealItems(signer, items, log.chain())) log.addSeal(std::move(m.seal), m.chain);
}

Sealer::Sealer(const SealSigner& signer, std::function<void()> madeSome)
    : signer_(signer), madeSome_(std::move(madeSome)) {}

Sealer::~Sealer() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    given_.notify_all();
    thread_.join();
}

void Sealer::seal(HostLog& log) {
    {
        std::lock_guard lock(mutex_);
        if (!job_.empty() && made_.empty()) return;  // still at it: the next turn
        // The log is touched on the caller's thread alone, here and below; the sealing thread sees
        // just the items of its job.
        for (MadeSeal& m : made_) log.addSeal(std::move(m.seal), m.chain);
        made_.clear();
        job_.clear();
    }
    const uint64_t first = firstToSeal(log);
    if (first > log.last()) return;
    std::lock_guard lock(mutex_);
    // Shared ownership keeps the items alive for the thread even if the log trims them meanwhile.
    for (uint64_t p = first; p <= log.last(); ++p) job_.push_back(log.shared(p));
    // Read after the finished seals went in above, so that the new job goes on from the last of
    // them.
    chain_ = log.chain();
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    given_.notify_one();
}

void Sealer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // job_ stays filled after the work, so made_ must be empty too, or the same items would be
        // sealed again.
        given_.wait(lock, [this] { return stopping_ || (!job_.empty() && made_.empty()); });
        if (stopping_) return;
        std::vector<const Item*> items;
        for (const auto& item : job_) items.push_back(item.get());
        const Digest chain = chain_;
        // Hashing and signing go on without the lock. The plain pointers hold because seal()
        // leaves job_ alone until made_ is filled.
        lock.unlock();
        std::vector<MadeSeal> made = sealItems(signer_, items, chain);
        lock.lock();
        made_ = std::move(made);
        // Called with mutex_ held: a callback that called seal() from here would lock up.
        madeSome_();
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
    // The seal's own previous hash is enough to rebuild the signed one, so no earlier seal is
    // needed.
    return verifySeal(key, {instance, host, seal.last, chainAfter(seal.previous, proof.seal)}, seal.signature);
}

bool TailCheck::takeSeal(const std::string& payload) {
    Seal seal;
    if (!readSeal(payload, seal)) return false;
    if (!started_) {
        // Below its first seal the source holds nothing: what it settled,
        // which every machine acknowledged.
        if (seal.first > source_.start + 1) source_.start = seal.first - 1;
        started_ = true;
        // Taken as given here: it goes into the hashes that follow, so the signature checked in
        // finish() covers it.
        chain_ = seal.previous;
    } else if (seal.first != sealedTo_ + 1 || seal.previous != chain_) {
        return false;
    }
    chain_ = chainAfter(chain_, payload);
    sealedTo_ = seal.last;
    lastSignature_ = seal.signature;
    for (uint64_t p = seal.first; p <= seal.last; ++p) {
        if (p <= source_.start || p > source_.claim) continue;
        const SealRecord& record = seal.records[p - seal.first];
        expected_.push_back({p, record.addressedTo(source_.machine) && !record.replay, record.digest});
    }
    return match();
}

// Walks both queues from the front in position order. Take records 11 (not required) and 12
// against an Entry at 12: 11 is dropped, then 12 meets the Entry and both go. Records left over
// wait for Entries still to come.
bool TailCheck::match() {
    while (!taken_.empty()) {
        const Taken& entry = taken_.front();
        if (expected_.empty()) {
            // Above the seals so far it waits for one; below, no record
            // holds it.
            return entry.position > sealedTo_ || !started_;
        }
        const Expected& record = expected_.front();
        if (record.position < entry.position) {
            if (record.required) return false;
            expected_.pop_front();
        } else if (record.position == entry.position && record.digest == entry.digest) {
            expected_.pop_front();
            taken_.pop_front();
        } else {
            return false;
        }
    }
    return true;
}

bool TailCheck::takeEntry(const std::string& payload, const Item& item, bool& counts) {
    counts = false;
    if (item.position <= entriesTo_) return false;  // out of order
    entriesTo_ = item.position;
    if (item.position <= source_.start || item.position > source_.claim) return true;
    taken_.push_back({item.position, entryDigest(payload.data(), payload.size()), item.origin == source_.lostHost});
    counts = true;
    return match();
}

bool TailCheck::finish() {
    // Nothing above the start claimed: nothing to bear out.
    if (source_.claim <= source_.start) return true;
    if (!match()) return false;
    // No more Entries will come, so a required record still here is one the follower left out.
    for (const Expected& record : expected_) {
        if (record.required) return false;
    }
    // Above the seals the claim stands on an Entry at it, and nobody
    // delivered the host's own there.
    if (sealedTo() < source_.claim && (taken_.empty() || taken_.back().position != source_.claim)) return false;
    for (const Taken& entry : taken_) {
        if (entry.hosts) return false;
    }
    return !started_ || verifySeal(source_.key, {source_.instance, source_.lostHost, sealedTo_, chain_}, lastSignature_);
}

}  // namespace host::net
