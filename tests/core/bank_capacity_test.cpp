// Bank growth: capacities in steps of 16 that grow by half, and zeroed bytes
// whenever bytes come into use.
#include <gtest/gtest.h>

#include "runtime/core/bank/main_bank.h"

namespace {

// A resize past the capacity takes half as much again, or the requested size if that is larger,
// rounded up to 16.
TEST(BankCapacity, GrowsByHalfRoundedTo16AndZeroesNewBytes) {
    krBank bank(10);
    EXPECT_EQ(bank.capacity(), 16);
    for (int i = 0; i < 10; ++i) bank.data()[i] = static_cast<char>(0x55);
    const char* buffer = bank.data();

    bank.resize(16);
    EXPECT_EQ(bank.data(), buffer) << "growing within the capacity keeps the buffer";
    for (int i = 10; i < 16; ++i) EXPECT_EQ(bank.data()[i], 0) << i;

    // From 16, size 17 asks for 24 and gets 32. Size 200 exceeds 72, so 200 itself rounds to 208.
    // Shrinking to 4 keeps 208.
    const std::vector<std::pair<int, int>> steps = {{17, 32}, {40, 48}, {41, 48}, {200, 208}, {4, 208}};
    for (const auto& [size, capacity] : steps) {
        bank.resize(size);
        EXPECT_EQ(bank.size(), size);
        EXPECT_EQ(bank.capacity(), capacity) << size;
    }
    // This fits the 208 in place, so bytes 4 to 9 still held 0x55 from the fill and must be
    // cleared on reuse.
    bank.resize(100);
    for (int i = 4; i < 100; ++i) ASSERT_EQ(bank.data()[i], 0) << i;
    EXPECT_EQ(bank.data()[0], 0x55);
}

TEST(BankCapacity, NegativeSizesCountAsZeroAndRangesRejectNegativeOffsets) {
    krBank bank(-5);
    EXPECT_EQ(bank.size(), 0);
    EXPECT_EQ(bank.capacity(), 0);
    EXPECT_TRUE(bank.holds(0, 0));
    EXPECT_FALSE(bank.holds(0, 1));
    bank.resize(8);
    EXPECT_TRUE(bank.holds(6, 2));
    EXPECT_FALSE(bank.holds(7, 2));
    EXPECT_FALSE(bank.holds(-1, 1));
    EXPECT_FALSE(bank.holds(1, -1));
    // Offset plus count overflows a 32-bit int here, so a plain addition in the check could wrap
    // negative and pass.
    EXPECT_FALSE(bank.holds(0x7fffffff, 2));
}

}  // namespace
