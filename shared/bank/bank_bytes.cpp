/*
 * Allocates and resizes an owning bank's block, taking each capacity from the caller's growth
 * rule.
 */
#include "shared/bank/bank_bytes.h"

#include <cstring>

namespace {
char* zeroedBlock(int capacity) {
    return new char[capacity > 0 ? capacity : 1]();
}
}  // namespace

// Keeps only the address of the growth rule, which must outlive the bank.
BankBytes::BankBytes(int size, const Growth& growth) : growth_(&growth) {
    size_ = size < 0 ? 0 : size;
    capacity_ = growth.first(size_);
    data_ = zeroedBlock(capacity_);
}

BankBytes::~BankBytes() {
    if (owns()) delete[] data_;
}

void BankBytes::resize(int size) {
    if (size < 0) size = 0;
    if (size > capacity_) {
        const int capacity = growth_->grown(capacity_, size);
        char* data = zeroedBlock(capacity);
        std::memcpy(data, data_, static_cast<size_t>(size_));
        delete[] data_;
        data_ = data;
        capacity_ = capacity;
    }
    // Shrinking leaves old bytes behind: going from 10 to 4 to 8 clears bytes 4 to 7 here.
    if (size > size_) std::memset(data_ + size_, 0, static_cast<size_t>(size - size_));
    size_ = size;
}
