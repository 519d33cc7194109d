// The internal entry points through which compiled code loads, stores, joins,
// compares and converts strings.
#include "runtime/core/lang/string_entries.h"

#include "runtime/core/lang/krstr.h"
#include "shared/run/command_thunk.h"
#include "shared/strings/string_ops.h"
#include "shared/util/conversions.h"

namespace {

// Loading never hands out the variable's own object: the receiver frees what it gets, which would
// leave the variable pointing at a freed slot.
krStr* strLoad(krStr** var) {
    return *var ? krStr::make((*var)->text) : krStr::make();
}

void strRelease(krStr* s) {
    krStr::free(s);
}

// Takes over s as it is, so the caller must not free it afterwards. Storing null leaves the
// variable as the empty string.
void strStore(krStr** var, krStr* s) {
    krStr::free(*var);
    *var = s;
}

int strCompare(krStr* a, krStr* b) {
    // The result is worked out before the operands are freed, as it reads their texts in place.
    // Both must be non-null.
    const int result = string_ops::compare(a->text, b->text);
    krStr::free(a);
    krStr::free(b);
    return result;
}

krStr* strConcat(krStr* a, krStr* b) {
    // Only b is freed; a grows and goes back as the result, so two live strings become one.
    a->text += b->text;
    krStr::free(b);
    return a;
}

int strToInt(krStr* s) {
    // Taking the text also frees the argument, so no separate release follows.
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
    registerCommand<strLoad>(add, "_krStrLoad");
    registerCommand<strRelease>(add, "_krStrRelease");
    registerCommand<strStore>(add, "_krStrStore");
    registerCommand<strCompare>(add, "_krStrCompare");
    registerCommand<strConcat>(add, "_krStrConcat");
    registerCommand<strToInt>(add, "_krStrToInt");
    registerCommand<strFromInt>(add, "_krStrFromInt");
    registerCommand<strToFloat>(add, "_krStrToFloat");
    registerCommand<strFromFloat>(add, "_krStrFromFloat");
    registerCommand<strConst>(add, "_krStrConst");
}
