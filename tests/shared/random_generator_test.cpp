// The random generator against values computed straight from its definition.
#include "shared/math/random_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// seed := seed * 48271 mod (2^31 - 1); u := (seed AND 0xFFFF) * 2^-16 + 2^-17.
struct Reference {
    int64_t seed;
    // The product needs 64 bits: a 31-bit seed times 48271 reaches about 10^14.
    int64_t step() { return seed = seed * 48271 % 2147483647; }
    // The added half step keeps the result strictly between 0 and 1, from 2^-17 to 1 - 2^-17.
    double unit() { return static_cast<double>(step() & 0xFFFF) / 65536.0 + 1.0 / 131072.0; }
};

TEST(RandomGenerator, FirstStepFromTheStartSeed) {
    RandomGenerator g;
    EXPECT_EQ(g.seed(), 4660);
    // 4660 * 48271 = 224942860 is still below the modulus, and its low 16 bits are 23308.
    EXPECT_FLOAT_EQ(g.rnd(0.0f, 1.0f), 23308.0f / 65536.0f + 1.0f / 131072.0f);
    EXPECT_EQ(g.seed(), 224942860);
}

TEST(RandomGenerator, StepsMatchTheModularProduct) {
    for (int32_t start : {1, 4660, 12345, 2147483646, 1000000007}) {
        RandomGenerator g;
        g.setSeed(start);
        Reference ref{start};
        for (int i = 0; i < 20000; ++i) ASSERT_EQ(g.step(), ref.step()) << start << " step " << i;
    }
}

TEST(RandomGenerator, RndAndRandFollowTheUnitValue) {
    const struct {
        int32_t from, to;
    } ranges[] = {{0, 1}, {1, 6}, {10, 1}, {-100, 100}, {-2000000000, 2000000000}, {INT32_MIN, INT32_MAX}};
    RandomGenerator g;
    g.setSeed(777);
    // Both generators must advance in lockstep: one step for rnd and one for each rand, even with
    // reversed bounds.
    Reference ref{777};
    for (int i = 0; i < 5000; ++i) {
        const float u = static_cast<float>(ref.unit());
        ASSERT_EQ(g.rnd(-3.0f, 5.0f), u * 8.0f + -3.0f);
        for (const auto& r : ranges) {
            const int64_t lo = std::min(r.from, r.to);
            const int64_t hi = std::max(r.from, r.to);
            // The widest range holds 2^32 values, so the count is taken in 64 bits.
            const int64_t expected = lo + static_cast<int64_t>(std::floor(ref.unit() * static_cast<double>(hi - lo + 1)));
            const int32_t got = g.rand(r.from, r.to);
            ASSERT_EQ(got, expected) << r.from << ".." << r.to << " draw " << i;
            ASSERT_GE(got, lo);
            ASSERT_LE(got, hi);
        }
    }
}

TEST(RandomGenerator, Seeds) {
    RandomGenerator g;
    g.setSeed(0);
    EXPECT_EQ(g.seed(), 1);
    g.setSeed(-1);
    // The sign bit is cleared, so -1 becomes 2147483647. That equals the modulus, so the next step
    // gives 0 and the generator stays there. Only a seed of 0 is replaced by 1.
    EXPECT_EQ(g.seed(), 2147483647);
    EXPECT_EQ(g.step(), 0);
    EXPECT_EQ(g.step(), 0);
    g.setSeed(INT32_MIN + 5);
    EXPECT_EQ(g.seed(), 5);
}

}  // namespace
