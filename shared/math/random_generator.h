#pragma once
// The language's pseudo-random generator: the minimal standard generator of
// Park and Miller with multiplier 48271 and modulus 2^31 - 1, stepped by
// Schrage's method so that no product overflows 32 bits.
#include <cstdint>

class RandomGenerator {
public:
    static constexpr int32_t kStartSeed = 0x1234;

    int32_t seed() const { return seed_; }
    // The argument's low 31 bits; 0 becomes 1.
    void setSeed(int32_t seed);
    // Advances the state one step and returns it.
    int32_t step();
    // One step, then the low 16 bits of the state as the centre of one of
    // 65536 intervals of (0, 1).
    float unit();

    // u * (to - from) + from.
    float rnd(float from, float to);
    // from to to inclusive (swapped when to < from), whatever the width of
    // the range.
    int32_t rand(int32_t from, int32_t to);

private:
    int32_t seed_ = kStartSeed;
};
