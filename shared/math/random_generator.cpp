#include "shared/math/random_generator.h"

#include <utility>

void RandomGenerator::setSeed(int32_t seed) {
    seed_ = seed & 0x7FFFFFFF;
    if (seed_ == 0) seed_ = 1;
}

int32_t RandomGenerator::step() {
    constexpr int32_t kQuotient = 44488;  // modulus / multiplier
    constexpr int32_t kRemainder = 3399;  // modulus % multiplier
    const int32_t hi = seed_ / kQuotient;
    const int32_t lo = seed_ % kQuotient;
    seed_ = 48271 * lo - kRemainder * hi;
    if (seed_ < 0) seed_ += 2147483647;
    return seed_;
}

float RandomGenerator::unit() {
    step();
    constexpr float kStep = 1.0f / 65536.0f;
    constexpr float kHalfStep = 1.0f / 131072.0f;
    return static_cast<float>(seed_ & 0xFFFF) * kStep + kHalfStep;
}

float RandomGenerator::rnd(float from, float to) {
    return unit() * (to - from) + from;
}

int32_t RandomGenerator::rand(int32_t from, int32_t to) {
    if (to < from) std::swap(from, to);
    step();
    // u * range with u = (2k + 1) / 2^17, worked out in integers: exact for
    // ranges of up to 32 bits (never reaching to + 1), and free of the x87,
    // whose 24-bit precision while a program runs would round a 64-bit
    // integer loaded into it.
    const uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(to) - from + 1);
    const uint64_t k = static_cast<uint64_t>(seed_ & 0xFFFF);
    const int64_t offset = static_cast<int64_t>(((2 * k + 1) * range) >> 17);
    return static_cast<int32_t>(from + offset);
}
