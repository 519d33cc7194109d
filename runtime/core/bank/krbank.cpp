/*
 * Manages one zeroed buffer whose capacity is a multiple of 16 and whose first size_ bytes are in
 * use; resize moves to a larger buffer only when the capacity is exceeded.
 */
#include "runtime/core/bank/krbank.h"

#include <cstring>
#include <new>

namespace {
// Larger sizes cannot be rounded to a capacity in 32 bits.
constexpr int kMaxSize = 0x7ffffff0;

int checkedSize(int n) {
    if (n > kMaxSize) throw std::bad_alloc();
    return n < 0 ? 0 : n;
}

int roundUp16(int n) {
    return (n + 15) & ~15;
}
}  // namespace

krBank::krBank(int size) : size_(checkedSize(size)), capacity_(roundUp16(size_)) {
    data_ = new char[capacity_ ? capacity_ : 1]();
}

krBank::~krBank() {
    delete[] data_;
}

void krBank::resize(int n) {
    n = checkedSize(n);
    if (n <= size_) {
        size_ = n;
        return;
    }
    if (n <= capacity_) {
        // Bytes left from before a shrink are still in the buffer and must be cleared as they
        // return.
        std::memset(data_ + size_, 0, static_cast<size_t>(n - size_));
        size_ = n;
        return;
    }
    // Growing by half keeps repeated small resizes cheap, and 64 bits hold the product. From
    // capacity 32, size 33 gives 48.
    int64_t grown = static_cast<int64_t>(capacity_) * 3 / 2;
    if (grown < n) grown = n;
    const int capacity = roundUp16(static_cast<int>(grown > kMaxSize ? kMaxSize : grown));
    char* data = new char[capacity]();
    std::memcpy(data, data_, static_cast<size_t>(size_));
    delete[] data_;
    data_ = data;
    capacity_ = capacity;
    size_ = n;
}
