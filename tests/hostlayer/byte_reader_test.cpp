// The bounded cursor, count checks, depth cap and float conversion that the
// file readers share.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hostlayer/base/byte_reader.h"

namespace {

TEST(ByteCursor, ReadsLittleEndianAndFailsPastTheEndForGood) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x80, 0x3F, 0xAA};
    host::ByteCursor c(bytes, sizeof bytes);
    uint32_t u = 0;
    float f = 0;
    ASSERT_TRUE(c.readU32(u));
    EXPECT_EQ(u, 0x04030201u);
    // 00 00 80 3F is 0x3F800000 in little-endian order, the bits of 1.0f.
    ASSERT_TRUE(c.readF32(f));
    EXPECT_EQ(f, 1.0f);
    EXPECT_FALSE(c.readU32(u));  // one byte left
    EXPECT_FALSE(c.ok());
    uint8_t b = 0;
    EXPECT_FALSE(c.readU8(b));  // a failed cursor stays failed
    // The two reads that worked took 4 bytes each; the failed ones moved nothing, though one byte
    // was left.
    EXPECT_EQ(c.position(), 8u);
}

TEST(ByteCursor, TakeBoundsAChunkAndSkipRejectsHugeLengths) {
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    host::ByteCursor c(bytes, sizeof bytes);
    host::ByteCursor chunk = c.take(4);
    ASSERT_TRUE(chunk.ok());
    EXPECT_EQ(chunk.remaining(), 4u);
    EXPECT_FALSE(chunk.skip(5));
    // take moved the parent past its 4 bytes, so 6 - 4 = 2 remain, and the failed skip inside the
    // chunk leaves that as it is.
    EXPECT_EQ(c.remaining(), 2u);
    EXPECT_FALSE(c.take(0xFFFFFFFFFFull).ok());
    EXPECT_FALSE(c.ok());
    // c has failed for good and would refuse any length, so the next check needs a fresh cursor.
    host::ByteCursor d(bytes, sizeof bytes);
    EXPECT_FALSE(d.skip(std::numeric_limits<uint64_t>::max()));
    EXPECT_FALSE(host::ByteCursor(bytes, sizeof bytes).seek(7));
}

TEST(ByteCursor, CStringsAreCutToTheKeptLengthAndNeedTheirTerminator) {
    const uint8_t bytes[] = {'a', 'b', 'c', 'd', 0, 'x', 'y'};
    host::ByteCursor c(bytes, sizeof bytes);
    std::string s;
    ASSERT_TRUE(c.readCString(s, 2));
    EXPECT_EQ(s, "ab");
    // Only two characters are kept, yet the cursor passes all four and the terminator.
    EXPECT_EQ(c.position(), 5u);
    // Just x and y are left, with no zero after them.
    EXPECT_FALSE(c.readCString(s, 10));
}

TEST(CountFits, UsesSixtyFourBitArithmetic) {
    const uint8_t bytes[12] = {};
    host::ByteCursor c(bytes, sizeof bytes);
    EXPECT_TRUE(c.fits(3, 4));
    EXPECT_FALSE(c.fits(4, 4));
    // 0x40000001 * 4 wraps to 4 in 32 bits.
    EXPECT_FALSE(c.fits(0x40000001u, 4));
    EXPECT_FALSE(host::countFits(std::numeric_limits<uint64_t>::max(), 2, 100));
    // Elements of size 0 take no room, and a check made by dividing must not divide by that 0.
    EXPECT_TRUE(host::countFits(5, 0, 5));
}

TEST(FloatToInt, IsDefinedForEveryFloat) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        // A double, because 2147483647 has no exact float.
        double in;
        int out;
    } cases[] = {
        {1.9, 1},           {-1.9, -1},       {std::nan(""), 0},           {inf, 2147483647},
        {-inf, -2147483647 - 1}, {3e9, 2147483647}, {-3e9, -2147483647 - 1}, {2147483647.0, 2147483647},
    };
    for (const Case& c : cases) EXPECT_EQ(host::floatToInt(c.in), c.out) << c.in;
    EXPECT_EQ(host::floatToIntClamped(300.5, 0, 255), 255);
    EXPECT_EQ(host::floatToIntClamped(std::nan(""), 1, 9), 1);
}

TEST(DepthGuard, RefusesLevelsBeyondTheCap) {
    int depth = 0;
    int deepest = 0;
    auto recurse = [&](auto& self, int level) -> void {
        host::DepthGuard guard(depth, 3);
        if (!guard.entered()) return;
        deepest = level;
        self(self, level + 1);
    };
    recurse(recurse, 1);
    EXPECT_EQ(deepest, 3);
    // Three guards entered and the fourth was refused; the count returns to 0 only if each takes
    // back just what it added.
    EXPECT_EQ(depth, 0);
}

}  // namespace
