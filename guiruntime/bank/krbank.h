#pragma once
// A memory bank. Capacity 0 marks a view of memory that the bank does not
// own, such as the locked pixels of a buffer.
#include <cstdint>

#include "guiruntime/object/krresource.h"

class KRBank final : public KRResource {
public:
    KRBank();                       // a view: no data yet
    explicit KRBank(int32_t size);  // size zeroed bytes, room for 10 more
    ~KRBank() override;

    void setData(char* data);  // views only: "Bank data cannot be modified"
    void resize(int32_t size);  // "Bank cannot be resized" for a view
    void reserve(int32_t capacity);

    // True when `count` bytes from `offset` lie inside the bank.
    bool holds(int32_t offset, int32_t count) const {
        return offset >= 0 && count >= 0 && offset <= size && count <= size - offset;
    }

    char* data = nullptr;
    int32_t size = 0;
    int32_t capacity = 0;
};
