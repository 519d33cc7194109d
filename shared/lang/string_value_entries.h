#pragma once
// The string entry points of compiled code that both runtimes register under
// the same names in the same order, "_krStrStore" to "_krStrFromFloat". The
// binding E gives its Text (MainText or LauncherText) and its own store,
// concat, toInt, fromInt, toFloat and fromFloat; the comparison is shared.
#include "shared/host/command_table.h"
#include "shared/run/command_thunk.h"
#include "shared/strings/string_ops.h"

// Byte order of two strings (a null string is empty): -1, 0 or 1.
template <class Text>
int compareStrings(typename Text::Str* a, typename Text::Str* b) {
    const int result = string_ops::compare(Text::view(a), Text::view(b));
    Text::drop(a);
    Text::drop(b);
    return result;
}

template <class E>
void registerStringValueEntries(SymbolAdder add) {
    registerCommand<E::store>(add, "_krStrStore");
    registerCommand<compareStrings<typename E::Text>>(add, "_krStrCompare");
    registerCommand<E::concat>(add, "_krStrConcat");
    registerCommand<E::toInt>(add, "_krStrToInt");
    registerCommand<E::fromInt>(add, "_krStrFromInt");
    registerCommand<E::toFloat>(add, "_krStrToFloat");
    registerCommand<E::fromFloat>(add, "_krStrFromFloat");
}
