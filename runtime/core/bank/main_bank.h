#pragma once
// Main's bank: the shared bank bytes with capacities in steps of 16 that grow
// by half. Sizes past 0x7ffffff0, which cannot be rounded in 32 bits, throw
// std::bad_alloc.
#include "shared/bank/bank_bytes.h"

class krBank final : public BankBytes {
public:
    explicit krBank(int size);
};
