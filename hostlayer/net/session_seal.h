#pragma once
// The host's proof of what it numbered. A seal covers a run of positions:
// for each, whom its Entry is from and to, and a hash of the Entry as sent.
// A running hash binds every seal to all before it, and the host signs that
// hash, so one signature stands for everything sealed up to there. With the
// host's key alone, any machine can then check an Entry that another machine
// hands it: a new host the tail it asks of a follower, a follower the proof
// that it left the game.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hostlayer/net/session_identity.h"
#include "hostlayer/net/session_sequence.h"
#include "hostlayer/net/session_wire.h"

namespace host::net {

using Digest = std::array<uint8_t, 32>;

// The BLAKE2b-256 of an Entry's payload (the frame without its header).
Digest entryDigest(const char* payload, size_t size);

// What a seal says of one position.
struct SealRecord {
    uint32_t origin = 0;
    uint32_t to = 0;
    uint32_t except = 0;
    bool replay = false;  // sent again in a hand-over: addressed by where each reader stood
    Digest digest{};
    bool addressedTo(uint32_t machine) const {
        return machine != origin && (to ? machine == to : machine != except);
    }
};

struct Seal {
    uint64_t first = 0;
    uint64_t last = 0;
    Digest previous{};  // the running hash before this seal
    std::vector<SealRecord> records;  // one per position, first..last
    Signature signature{};
    // Whether it starts a host's chain: nothing was sealed before it.
    bool startsChain() const { return previous == Digest{}; }
};

// The most records one seal holds, so that its frame stays small.
constexpr size_t kMaxSealRecords = 4096;

// Reads a Seal's payload: false unless it holds one record per position.
bool readSeal(const std::string& payload, Seal& seal);
// The running hash after the seal whose payload this is, from `previous`.
Digest chainAfter(const Digest& previous, const std::string& payload);

// Who signs a host's seals.
struct SealSigner {
    const Identity& identity;
    wire::InstanceId instance;
    uint32_t host;
};

// A seal made, and the running hash after it.
struct MadeSeal {
    HostLog::SealFrame seal;
    Digest chain;
};

// Seals items of consecutive positions after the running hash `chain`: a
// MachineLeft goes alone in a seal of its own, which makes the proof of a
// departure small, and a seal holds at most kMaxSealRecords.
std::vector<MadeSeal> sealItems(const SealSigner& signer, const std::vector<const Item*>& items, Digest chain);
// Seals what the log numbered since its last seal.
void sealNumbered(HostLog& log, const SealSigner& signer);

// As host: seals what its log numbered, on a thread of its own, so that
// neither the hashing nor the signature holds up a turn. A feed hands it
// what was numbered since the last seal (unless it is still at it: then the
// next feed after it is done, so one signature covers a turn's worth or
// more) and takes the seals it made (it calls `madeSome` then). Entries do
// not wait for their seals: the seals follow.
class Sealer {
public:
    Sealer(const SealSigner& signer, std::function<void()> madeSome);
    ~Sealer();
    Sealer(const Sealer&) = delete;
    Sealer& operator=(const Sealer&) = delete;
    void seal(HostLog& log);

private:
    void run();
    SealSigner signer_;
    std::function<void()> madeSome_;
    std::mutex mutex_;
    std::condition_variable given_;
    std::vector<std::shared_ptr<const Item>> job_;  // being sealed, or its seals not taken yet
    Digest chain_{};
    std::vector<MadeSeal> made_;
    bool stopping_ = false;
    std::thread thread_;
};

// A departure as proved to the machine that left: the seal of its
// MachineLeft and that Entry's payload.
struct LeftProof {
    std::string seal;
    std::string entry;
};

// Whether `proof` shows, signed by `key` (the host `host`'s), that machine
// `machine` left the game after `joined` (the position of its arrival).
bool provesLeft(const LeftProof& proof, const wire::InstanceId& instance, uint32_t host, const PublicKey& key,
                uint32_t machine, uint64_t joined);

// A new host's check of the tail it asked of a follower: the follower's
// seals must run on from at or below `start` + 1 without a gap, their last
// signature must hold for the lost host, and every Entry of the tail that a
// seal covers must be the one its record describes, with none addressed to
// the follower missing. Above the seals (the host sealed after it sent), the
// claim is borne out by an Entry at the claimed position, and none is the
// lost host's own (every machine held those for their seal); what those
// Entries say is the follower's word, and the new host takes of it only what
// no machine can check otherwise. Seals and Entries are taken as they come,
// Entries before or after the seal of their range (each Entry hashed once),
// so no single step takes long.
class TailCheck {
public:
    struct Source {
        wire::InstanceId instance{};
        uint32_t lostHost = 0;
        PublicKey key{};
        uint32_t machine = 0;  // the follower that sends the tail
        uint64_t start = 0;    // below this nothing is checked, or counts
        uint64_t claim = 0;    // the position the follower claims
    };
    explicit TailCheck(const Source& source) : source_(source) {}

    // False: the tail is refused.
    bool takeSeal(const std::string& payload);
    // False: refused. `counts` tells whether the item belongs to the tail
    // (above the start, up to the claim).
    bool takeEntry(const std::string& payload, const Item& item, bool& counts);
    // At TailEnd: whether the tail bears out the claim.
    bool finish();
    // The tail's Entries above this carry no proof.
    uint64_t sealedTo() const { return started_ ? sealedTo_ : source_.start; }

private:
    struct Expected {
        uint64_t position;
        bool required;  // addressed to the follower, not a replay
        Digest digest;
    };
    struct Taken {
        uint64_t position;
        Digest digest;
        bool hosts;  // the lost host's own
    };
    // Meets records with the Entries that came: false on a mismatch, or a
    // required Entry passed.
    bool match();
    Source source_;
    bool started_ = false;
    Digest chain_{};
    uint64_t sealedTo_ = 0;
    uint64_t entriesTo_ = 0;
    Signature lastSignature_{};
    std::deque<Expected> expected_;  // records no Entry met yet
    std::deque<Taken> taken_;        // Entries no record met yet
};

}  // namespace host::net
