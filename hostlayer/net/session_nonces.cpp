/*
 * A worker thread fills a short queue with pairs of a random scalar and its curve point, and
 * signing takes one pair out and finishes the signature with a hash and scalar arithmetic. The
 * mutex guards the queue and the stop flag. The condition variable wakes the worker when a pair
 * has been taken or the pool is ending.
 */
#include "hostlayer/net/session_nonces.h"

#include <sodium.h>

namespace host::net {
namespace {

// Nonces kept ready: a few turns' worth.
constexpr size_t kReady = 4;

}  // namespace

// The thread is the last member declared, so the mutex, queue and flag it uses exist before it
// starts.
NoncePool::NoncePool() : thread_([this] { run(); }) {}

NoncePool::~NoncePool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wanted_.notify_all();
    thread_.join();
    for (Nonce& n : ready_) sodium_memzero(n.r.data(), n.r.size());
}

void NoncePool::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wanted_.wait(lock, [this] { return stopping_ || ready_.size() < kReady; });
        if (stopping_) return;
        // The slow point multiplication runs unlocked, so a signing caller does not wait for it.
        lock.unlock();
        Nonce n;
        crypto_core_ed25519_scalar_random(n.r.data());
        crypto_scalarmult_ed25519_base_noclamp(n.point.data(), n.r.data());
        lock.lock();
        ready_.push_back(n);
        sodium_memzero(n.r.data(), n.r.size());
    }
}

bool NoncePool::sign(const std::string& message, const std::array<uint8_t, 32>& publicKey,
                     const std::array<uint8_t, 64>& secret, std::array<uint8_t, 64>& signature) {
    Nonce n;
    {
        std::lock_guard lock(mutex_);
        if (ready_.empty()) return false;
        n = ready_.front();
        // The slot is wiped before the pop, which would leave r in freed memory. A pair must serve
        // one signature only: two messages signed with the same r reveal the key.
        sodium_memzero(ready_.front().r.data(), n.r.size());
        ready_.pop_front();
    }
    wanted_.notify_one();
    // The secret scalar a, as Ed25519 derives it from the seed, reduced.
    uint8_t expanded[64];
    crypto_hash_sha512(expanded, secret.data(), 32);
    expanded[0] &= 248;
    expanded[31] &= 127;
    expanded[31] |= 64;
    // The reduction below reads all 64 bytes, so the upper half must be zero for the clamped
    // scalar alone to count.
    sodium_memzero(expanded + 32, 32);
    uint8_t a[32];
    crypto_core_ed25519_scalar_reduce(a, expanded);
    // k = H(R || A || M); S = r + k·a.
    uint8_t h[64], k[32], ka[32];
    crypto_hash_sha512_state state;
    crypto_hash_sha512_init(&state);
    crypto_hash_sha512_update(&state, n.point.data(), n.point.size());
    crypto_hash_sha512_update(&state, publicKey.data(), publicKey.size());
    crypto_hash_sha512_update(&state, reinterpret_cast<const unsigned char*>(message.data()), message.size());
    crypto_hash_sha512_final(&state, h);
    crypto_core_ed25519_scalar_reduce(k, h);
    crypto_core_ed25519_scalar_mul(ka, k, a);
    std::copy(n.point.begin(), n.point.end(), signature.begin());
    crypto_core_ed25519_scalar_add(signature.data() + 32, n.r.data(), ka);
    sodium_memzero(expanded, sizeof expanded);
    sodium_memzero(a, sizeof a);
    sodium_memzero(ka, sizeof ka);
    sodium_memzero(n.r.data(), n.r.size());
    return true;
}

}  // namespace host::net
