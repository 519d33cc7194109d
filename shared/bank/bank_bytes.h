#pragma once
// The bytes of a bank: a block of memory that a program sizes and addresses
// by byte offsets. An owning bank keeps its buffer when it shrinks, so growing
// back up to the capacity needs no allocation, and bytes that come into use
// are always zero; how far the capacity runs ahead of the size is the
// owner's growth rule. A view shows memory that it does not own, such as the
// locked pixels of a buffer: it never resizes or frees it.
#include <cstdint>

class BankBytes {
public:
    struct Growth {
        int (*first)(int size);                // the capacity of a new bank
        int (*grown)(int capacity, int size);  // the capacity for a size past it
    };

    // An owning bank of `size` zero bytes (a negative size counts as 0).
    BankBytes(int size, const Growth& growth);
    // A view, empty until view() shows it some memory.
    BankBytes() = default;
    ~BankBytes();

    BankBytes(const BankBytes&) = delete;
    BankBytes& operator=(const BankBytes&) = delete;

    bool owns() const { return growth_ != nullptr; }
    // Owning banks only: a negative size counts as 0; new bytes are zero.
    void resize(int size);
    // Views only.
    void view(char* data, int size) {
        data_ = data;
        size_ = size;
    }

    // True when `count` bytes from `offset` lie inside the bank.
    bool holds(int offset, int count) const {
        return offset >= 0 && count >= 0 && offset <= size_ && count <= size_ - offset;
    }

    char* data() { return data_; }
    int size() const { return size_; }
    int capacity() const { return capacity_; }

private:
    const Growth* growth_ = nullptr;
    char* data_ = nullptr;
    int size_ = 0;
    int capacity_ = 0;
};
