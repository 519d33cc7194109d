#include "runtime/core/math/random_generator.h"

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
    const float u = unit();
    // The range may need 32 bits; the product of a 17-bit unit and a 33-bit
    // range is exact in a double, so the result never reaches to + 1.
    const int64_t range = static_cast<int64_t>(to) - from + 1;
    const int64_t offset = static_cast<int64_t>(static_cast<double>(u) * static_cast<double>(range));
    return static_cast<int32_t>(from + offset);
}
