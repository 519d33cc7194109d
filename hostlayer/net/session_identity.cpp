/*
 * Signs and checks, through libsodium, the proofs machines give each other and the seals of a
 * host. Signer and verifier each rebuild the message from a context with the same helper, so only
 * the signature need come with it. The key, signature and nonce helpers move raw fixed-size bytes,
 * with no length before them.
 */
#include "hostlayer/net/session_identity.h"

#include <sodium.h>

#include <cstdlib>

namespace host::net {
namespace {

void ensureSodium() {
    // Safe to call from any thread, and more than once.
    if (sodium_init() < 0) std::abort();
}

// Field order and widths are part of the protocol: a change on one end makes every check fail. The
// leading label, 10 bytes here and 9 for a seal, keeps a signature of one kind from passing as the
// other.
std::string proofMessage(const ProofContext& c) {
    wire::Writer w;
    w.bytes("KVSN proof", 10).id(c.instance).bytes(c.nonce.data(), c.nonce.size());
    w.u8(static_cast<uint8_t>(c.frame)).u32(c.from).u32(c.to);
    return w.data();
}

std::string sealMessage(const SealContext& c) {
    wire::Writer w;
    w.bytes("KVSN seal", 9).id(c.instance).u32(c.host).u64(c.last).bytes(c.chain.data(), c.chain.size());
    return w.data();
}

// Needs sodium initialised, which the Identity constructor has done.
Signature signMessage(const std::string& m, const std::array<uint8_t, 64>& secret) {
    Signature s{};
    crypto_sign_detached(s.data(), nullptr, reinterpret_cast<const unsigned char*>(m.data()), m.size(), secret.data());
    return s;
}

bool verifyMessage(const PublicKey& key, const std::string& m, const Signature& signature) {
    // A machine may verify before it has made any Identity.
    ensureSodium();
    return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(m.data()), m.size(),
                                       key.data()) == 0;
}

}  // namespace

Identity::Identity() {
    ensureSodium();
    crypto_sign_keypair(public_.data(), secret_.data());
}

Identity::~Identity() {
    // Unlike a plain memset, this is not optimised away.
    sodium_memzero(secret_.data(), secret_.size());
}

Signature Identity::sign(const ProofContext& context) const {
    return signMessage(proofMessage(context), secret_);
}

Signature Identity::sign(const SealContext& context) const {
    return signMessage(sealMessage(context), secret_);
}

bool verifyProof(const PublicKey& key, const ProofContext& context, const Signature& signature) {
    return verifyMessage(key, proofMessage(context), signature);
}

bool verifySeal(const PublicKey& key, const SealContext& context, const Signature& signature) {
    return verifyMessage(key, sealMessage(context), signature);
}

Nonce newNonce() {
    ensureSodium();
    Nonce n;
    randombytes_buf(n.data(), n.size());
    return n;
}

namespace {

template <size_t N>
std::array<uint8_t, N> readBytes(wire::Reader& r) {
    std::array<uint8_t, N> bytes{};
    // Short input is not reported here; callers must check the reader's ok().
    for (auto& b : bytes) b = r.u8();
    return bytes;
}

}  // namespace

void writeKey(wire::Writer& w, const PublicKey& key) {
    w.bytes(key.data(), key.size());
}

PublicKey readKey(wire::Reader& r) {
    return readBytes<32>(r);
}

void writeSignature(wire::Writer& w, const Signature& s) {
    w.bytes(s.data(), s.size());
}

Signature readSignature(wire::Reader& r) {
    return readBytes<64>(r);
}

Nonce readNonce(wire::Reader& r) {
    return readBytes<32>(r);
}

}  // namespace host::net
