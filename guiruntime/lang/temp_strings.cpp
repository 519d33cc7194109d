/*
 * Keeps temporary strings on a growing array used as a stack. Pushing stores a reference without
 * adding one, and popping releases from the top down.
 */
#include "guiruntime/lang/temp_strings.h"

#include <cstring>

#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/string/krstring.h"

namespace {

constexpr int32_t kGrowth = 1024;
KRString** entries = nullptr;
int32_t capacity = 0;
int32_t count = 0;

}  // namespace

KRString* pushTemp(KRString* s) {
    // A full array is replaced by one 1024 entries larger: capacity goes 0, 1024, 2048. It never
    // shrinks.
    if (count == capacity) {
        auto** grown = new KRString*[static_cast<size_t>(capacity + kGrowth)];
        if (count) std::memcpy(grown, entries, sizeof(KRString*) * static_cast<size_t>(count));
        delete[] entries;
        entries = grown;
        capacity += kGrowth;
    }
    entries[count++] = s;
    return s;
}

void popTemps(int32_t n) {
    // A count of zero or less pops nothing.
    while (n-- > 0) {
        if (count == 0) raiseError("Illegal TmpStr index");
        KRObject::release(entries[--count]);
    }
}

void clearTemps() {
    count = 0;
}

int32_t tempCapacity() {
    return capacity;
}

int32_t tempCount() {
    return count;
}
