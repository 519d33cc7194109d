#pragma once
// A block of raw memory that a program sizes and addresses by byte offsets.
// Shrinking keeps the buffer, so growing back up to the capacity needs no
// allocation; bytes that come into use are always zero.
#include <cstdint>

class krBank {
public:
    explicit krBank(int size);
    virtual ~krBank();

    krBank(const krBank&) = delete;
    krBank& operator=(const krBank&) = delete;

    void resize(int size);

    // True when `count` bytes from `offset` lie inside the bank.
    bool holds(int offset, int count) const {
        return offset >= 0 && count >= 0 && offset <= size_ && count <= size_ - offset;
    }

    char* data() { return data_; }
    int size() const { return size_; }
    int capacity() const { return capacity_; }

private:
    char* data_;
    int size_;
    int capacity_;
};
