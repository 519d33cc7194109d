#pragma once
// Ed25519 signing with nonces made ahead of time. A signature takes a fresh
// secret nonce r and its point R = r·B, and that point is nearly all of the
// cost; the rest is a hash and two scalar operations. A host signs a seal in
// every turn that numbered something, and every Entry waits for its seal,
// so a thread of its own keeps a few nonces ready and the signature costs
// the turn little. Each nonce is random, secret and used once; the
// signature is an ordinary Ed25519 signature that any verifier checks.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace host::net {

class NoncePool {
public:
    NoncePool();
    ~NoncePool();  // wipes what it holds
    NoncePool(const NoncePool&) = delete;
    NoncePool& operator=(const NoncePool&) = delete;

    // Signs `message` with the key whose public half is `publicKey` and
    // whose 64-byte secret (seed, then public key) is `secret`: with a
    // ready nonce, false when none is (the caller signs the ordinary way).
    bool sign(const std::string& message, const std::array<uint8_t, 32>& publicKey,
              const std::array<uint8_t, 64>& secret, std::array<uint8_t, 64>& signature);

private:
    struct Nonce {
        std::array<uint8_t, 32> r;
        std::array<uint8_t, 32> point;
    };
    void run();
    std::mutex mutex_;
    std::condition_variable wanted_;
    std::deque<Nonce> ready_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace host::net
