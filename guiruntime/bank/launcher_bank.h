#pragma once
// Launcher's bank: the shared bank bytes as a resource, with room for 10
// bytes more than its size, growing to half as much again plus 10. A view
// (made with no size) shows memory the bank does not own, such as the locked
// pixels of a buffer.
#include <cstdint>

#include "guiruntime/object/krresource.h"
#include "shared/bank/bank_bytes.h"

class KRBank final : public KRResource, public BankBytes {
public:
    KRBank() = default;             // a view: no data yet
    explicit KRBank(int32_t size);  // size zeroed bytes, room for 10 more

    void setData(char* data);   // views only: "Bank data cannot be modified"
    void resize(int32_t size);  // "Bank cannot be resized" for a view
};
