/*
 * Grows owned banks with spare room and uses capacity to tell them from views, which refuse
 * resizing.
 */
#include "guiruntime/bank/krbank.h"

#include <climits>
#include <cstring>

#include "guiruntime/run/run_step.h"

KRBank::KRBank() = default;

KRBank::KRBank(int32_t n) : data(new char[static_cast<size_t>(n) + 10]()), size(n), capacity(n + 10) {}

KRBank::~KRBank() {
    if (capacity) delete[] data;
}

void KRBank::setData(char* d) {
    if (capacity) raiseError("Bank data cannot be modified");
    data = d;
}

void KRBank::resize(int32_t n) {
    if (!capacity) raiseError("Bank cannot be resized");
    if (n > capacity) {
        // Growing to 100 reserves 160, so small steps seldom copy. The 64-bit sum cannot overflow;
        // past INT32_MAX, exactly n is reserved.
        const int64_t room = static_cast<int64_t>(n) + n / 2 + 10;
        reserve(room > INT32_MAX ? n : static_cast<int32_t>(room));
    }
    // These bytes may be left over from before a shrink, or never set by reserve.
    if (n > size) std::memset(data + size, 0, static_cast<size_t>(n - size));
    size = n;
}

void KRBank::reserve(int32_t n) {
    if (!capacity) raiseError("Bank cannot be resized");
    if (n <= capacity) return;
    char* grown = new char[static_cast<size_t>(n)];
    std::memcpy(grown, data, static_cast<size_t>(size));
    delete[] data;
    data = grown;
    capacity = n;
}
