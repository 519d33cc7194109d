/*
 * Defines the growth rules that krBank hands to its BankBytes base as a pair of functions, one for
 * the first capacity and one for later growth.
 */
#include "runtime/core/bank/main_bank.h"

#include <cstdint>
#include <new>

namespace {
constexpr int kMaxSize = 0x7ffffff0;

int checked(int size) {
    if (size > kMaxSize) throw std::bad_alloc();
    return size;
}

int roundUp16(int n) {
    return (n + 15) & ~15;
}

int firstCapacity(int size) {
    return roundUp16(checked(size));
}

// Capacity 16 and size 17 give 24, rounded up to 32.
int grownCapacity(int capacity, int size) {
    checked(size);
    int64_t grown = static_cast<int64_t>(capacity) * 3 / 2;
    if (grown < size) grown = size;
    return roundUp16(static_cast<int>(grown > kMaxSize ? kMaxSize : grown));
}

constexpr BankBytes::Growth kGrowth{firstCapacity, grownCapacity};
}  // namespace

krBank::krBank(int size) : BankBytes(size, kGrowth) {}
