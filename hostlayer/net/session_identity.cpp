#include "hostlayer/net/session_identity.h"

#include <sodium.h>

#include <cstdlib>

namespace host::net {
namespace {

void ensureSodium() {
    // Safe to call from any thread, and more than once.
    if (sodium_init() < 0) std::abort();
}

std::string proofMessage(const ProofContext& c) {
    wire::Writer w;
    w.bytes("KVSN proof", 10).id(c.instance).bytes(c.nonce.data(), c.nonce.size());
    w.u8(static_cast<uint8_t>(c.frame)).u32(c.from).u32(c.to);
    return w.data();
}

}  // namespace

Identity::Identity() {
    ensureSodium();
    crypto_sign_keypair(public_.data(), secret_.data());
}

Signature Identity::sign(const ProofContext& context) const {
    const std::string m = proofMessage(context);
    Signature s{};
    crypto_sign_detached(s.data(), nullptr, reinterpret_cast<const unsigned char*>(m.data()), m.size(),
                         secret_.data());
    return s;
}

bool verifyProof(const PublicKey& key, const ProofContext& context, const Signature& signature) {
    ensureSodium();
    const std::string m = proofMessage(context);
    return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(m.data()), m.size(),
                                       key.data()) == 0;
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
