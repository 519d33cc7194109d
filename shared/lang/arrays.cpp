// Dynamic arrays and fixed-size vectors of compiled code. Compiled code checks
// its indices itself and calls the bounds routines when one is out of range.
#include "shared/lang/arrays.h"

#include <cstdint>
#include <cstdlib>

#include "shared/lang/kr_types.h"
#include "shared/lang/language_hooks.h"
#include "shared/lang/slot_release.h"
#include "shared/run/command_thunk.h"

namespace {

const char kArrayBounds[] = "Array index out of bounds";
const char kVecBounds[] = "Korvo array index out of bounds";

// The largest element count whose block size fits a signed 32-bit value;
// compiled code indexes with 32-bit offsets.
constexpr int64_t kMaxElements = INT32_MAX / static_cast<int64_t>(sizeof(krSlot));

// A zero-filled block of `count` slots; never null, so that an array of no
// elements still counts as dimensioned.
krSlot* allocateSlots(int64_t count, const char* failure) {
    void* block = std::calloc(static_cast<size_t>(count > 0 ? count : 1), sizeof(krSlot));
    if (!block) languageError(failure);
    return static_cast<krSlot*>(block);
}

krSlot* vecAlloc(krVecType* t) {
    if (t->size < 0) languageError(kVecBounds);
    return allocateSlots(t->size, kVecBounds);
}

void vecFree(krSlot* vec, krVecType* t) {
    if (!vec) return;
    releaseSlots(vec, t->size, t->elementType->id);
    std::free(vec);
}

void vecBoundsEx() {
    languageError(kVecBounds);
}

void dimArray(krArray* a) {
    // The sizes are worked out in 64 bits so that a product that does not fit
    // is an error instead of a small block indexed beyond its end. A bound
    // below -1 (a negative count) cannot be dimensioned either.
    int64_t count = 1;
    for (int32_t i = 0; i < a->dims; ++i) {
        const int64_t n = static_cast<int64_t>(a->scales[i]) + 1;
        if (n < 0) languageError(kArrayBounds);
        count *= n;
        if (count > kMaxElements) languageError(kArrayBounds);
    }
    for (int32_t i = 0; i < a->dims; ++i) a->scales[i] += 1;
    for (int32_t i = 1; i < a->dims; ++i) a->scales[i] *= a->scales[i - 1];
    a->data = allocateSlots(count, kArrayBounds);
}

void undimArray(krArray* a) {
    if (!a->data) return;
    const int32_t count = a->dims > 0 ? a->scales[a->dims - 1] : 1;
    releaseSlots(a->data, count, a->elementType);
    std::free(a->data);
    a->data = nullptr;
}

void arrayBoundsEx() {
    languageError(kArrayBounds);
}

}  // namespace

void registerArrayEntries(SymbolAdder add) {
    registerCommand<dimArray>(add, "_krDimArray");
    registerCommand<undimArray>(add, "_krUndimArray");
    registerCommand<arrayBoundsEx>(add, "_krArrayBoundsEx");
    registerCommand<vecAlloc>(add, "_krVecAlloc");
    registerCommand<vecFree>(add, "_krVecFree");
    registerCommand<vecBoundsEx>(add, "_krVecBoundsEx");
}
