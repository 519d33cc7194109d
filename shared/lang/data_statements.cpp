// Data statements: compiled code restores the data pointer to an item of its
// data list and reads items one by one, converted to the type asked for.
#include "shared/lang/data_statements.h"

#include <cstdint>
#include <cstdlib>

#include "shared/lang/float_to_int.h"
#include "shared/lang/language_hooks.h"
#include "shared/run/command_thunk.h"
#include "shared/util/conversions.h"

namespace {

enum DataType : int32_t { kEndOfData = 0, kIntData = 1, kFloatData = 2, kCStrData = 4 };

struct DataItem {
    int32_t type;
    union {
        int32_t i;
        float f;
        const char* text;
    };
};
static_assert(sizeof(DataItem) == 8);

const DataItem* dataPointer = nullptr;

// The item to read next; raises the error for the end item and for types that
// data statements never hold. The pointer stays on the end item.
const DataItem& nextItem() {
    const DataItem* item = dataPointer;
    if (!item || item->type == kEndOfData) languageError("Out of data");
    if (item->type != kIntData && item->type != kFloatData && item->type != kCStrData) {
        languageError("Bad data type");
    }
    ++dataPointer;
    return *item;
}

void restore(const DataItem* item) {
    dataPointer = item;
}

int readInt() {
    const DataItem& item = nextItem();
    switch (item.type) {
        case kIntData:
            return item.i;
        case kFloatData:
            return truncateToInt(item.f);
        default:
            return stringToInt(item.text);
    }
}

float readFloat() {
    const DataItem& item = nextItem();
    switch (item.type) {
        case kIntData:
            return static_cast<float>(item.i);
        case kFloatData:
            return item.f;
        default:
            return stringToFloat(item.text);
    }
}

void* readStr() {
    const DataItem& item = nextItem();
    switch (item.type) {
        case kIntData:
            return languageHooks.makeString(intToString(item.i));
        case kFloatData:
            return languageHooks.makeString(floatToString(item.f));
        default:
            return languageHooks.makeString(item.text);
    }
}

}  // namespace

void registerDataEntries(SymbolAdder add) {
    registerCommand<restore>(add, "_krRestore");
    registerCommand<readInt>(add, "_krReadInt");
    registerCommand<readFloat>(add, "_krReadFloat");
    registerCommand<readStr>(add, "_krReadStr");
}
