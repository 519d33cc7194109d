/*
 * Supplies the growth rule for BankBytes and raises the errors that keep owned banks and views
 * apart.
 */
#include "guiruntime/bank/launcher_bank.h"

#include <climits>

#include "guiruntime/errors/launcher_errors.h"

namespace {
int firstCapacity(int size) {
    return size + 10;
}

int grownCapacity(int, int size) {
    // Growing to 200 bytes reserves 200 + 100 + 10 = 310.
    const int64_t room = static_cast<int64_t>(size) + size / 2 + 10;
    return room > INT32_MAX ? size : static_cast<int32_t>(room);
}

constexpr BankBytes::Growth kGrowth{firstCapacity, grownCapacity};
}  // namespace

KRBank::KRBank(int32_t size) : BankBytes(size, kGrowth) {}

void KRBank::setData(char* data) {
    if (owns()) raiseError("Bank data cannot be modified");
    // Only the pointer changes; the view keeps its size.
    view(data, size());
}

void KRBank::resize(int32_t size) {
    if (!owns()) raiseError("Bank cannot be resized");
    BankBytes::resize(size);
}
