// The internal entry points through which compiled code loads, stores, joins,
// compares and converts strings.
#include "runtime/core/lang/string_entries.h"

#include "runtime/core/lang/krstr.h"
#include "runtime/core/lang/main_text.h"
#include "shared/lang/string_value_entries.h"
#include "shared/run/command_thunk.h"
#include "shared/util/conversions.h"

namespace {

// The caller gets a copy, since whoever receives it will free it while the variable keeps its own
// object. A null variable gives a new empty string.
krStr* strLoad(krStr** var) {
    return *var ? krStr::make((*var)->text) : krStr::make();
}

void strRelease(krStr* s) {
    krStr::free(s);
}

void strStore(krStr** var, krStr* s) {
    // The variable owns its old string, so that goes first; the new one is stored without a copy
    // and now belongs to the variable.
    krStr::free(*var);
    *var = s;
}

krStr* strConcat(krStr* a, krStr* b) {
    // Joining reuses the left operand as the result: "ab" and "cd" leave a holding "abcd" and b
    // freed. Neither may be null.
    a->text += b->text;
    krStr::free(b);
    return a;
}

int strToInt(krStr* s) {
    return stringToInt(krStr::take(s));
}

krStr* strFromInt(int n) {
    return krStr::make(intToString(n));
}

float strToFloat(krStr* s) {
    return stringToFloat(krStr::take(s));
}

krStr* strFromFloat(float f) {
    return krStr::make(floatToString(f));
}

krStr* strConst(const char* literal) {
    return krStr::make(literal);
}

}  // namespace

void registerStringEntries(SymbolAdder add) {
    registerStrLoad<strLoad>(add);
    registerStrRelease<strRelease>(add);
    registerStringValueEntries<MainText, strStore, strConcat, strToInt, strFromInt, strToFloat, strFromFloat>(add);
    registerCommand<strConst>(add, "_krStrConst");
}
