#pragma once
// Who a machine of a session is: a key pair it makes for the game. Its public
// key travels with its join, and every machine learns it from the host; a
// machine that dials the host again, or the host's successor, signs the
// nonce that the other end sent it, so it proves its number without showing
// anything that could be replayed elsewhere. Machines often share an address
// (programs on one computer, players behind one NAT): the address proves
// nothing.
#include <array>
#include <cstdint>
#include <string>

#include "hostlayer/net/session_wire.h"

namespace host::net {

using PublicKey = std::array<uint8_t, 32>;
using Signature = std::array<uint8_t, 64>;
using Nonce = std::array<uint8_t, 32>;

// What a signature covers: the session, the nonce the receiver sent, the
// frame it signs, and who sends it to whom.
struct ProofContext {
    wire::InstanceId instance{};
    Nonce nonce{};
    wire::Frame frame{};
    uint32_t from = 0;
    uint32_t to = 0;
};

// What a host's seal signature covers: the session, the host, the last
// position sealed and the running hash of its seals up to there.
struct SealContext {
    wire::InstanceId instance{};
    uint32_t host = 0;
    uint64_t last = 0;
    std::array<uint8_t, 32> chain{};
};

class Identity {
public:
    // A fresh key pair.
    Identity();
    ~Identity();
    Identity(const Identity&) = delete;
    Identity& operator=(const Identity&) = delete;
    const PublicKey& publicKey() const { return public_; }
    Signature sign(const ProofContext& context) const;
    // A host signs its seals on a thread of their own (session_seal.h).
    Signature sign(const SealContext& context) const;

private:
    PublicKey public_{};
    std::array<uint8_t, 64> secret_{};
};

bool verifyProof(const PublicKey& key, const ProofContext& context, const Signature& signature);
bool verifySeal(const PublicKey& key, const SealContext& context, const Signature& signature);

// Random bytes from the system's source.
Nonce newNonce();

void writeKey(wire::Writer& w, const PublicKey& key);
PublicKey readKey(wire::Reader& r);
void writeSignature(wire::Writer& w, const Signature& s);
Signature readSignature(wire::Reader& r);
Nonce readNonce(wire::Reader& r);

}  // namespace host::net
