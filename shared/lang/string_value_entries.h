#pragma once
// The string entry points of compiled code that both runtimes register:
// "_krStrStore" to "_krStrFromFloat" under the same names in the same order,
// each runtime passing its Text (MainText or LauncherText) and its own store,
// concat and conversions (the comparison is shared); and three more that each
// runtime places in its own order.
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

template <class Text, auto Store, auto Concat, auto ToInt, auto FromInt, auto ToFloat, auto FromFloat>
void registerStringValueEntries(SymbolAdder add) {
    registerCommand<Store>(add, "_krStrStore");
    registerCommand<compareStrings<Text>>(add, "_krStrCompare");
    registerCommand<Concat>(add, "_krStrConcat");
    registerCommand<ToInt>(add, "_krStrToInt");
    registerCommand<FromInt>(add, "_krStrFromInt");
    registerCommand<ToFloat>(add, "_krStrToFloat");
    registerCommand<FromFloat>(add, "_krStrFromFloat");
}

// "_krStrLoad", "_krStrRelease" and "_krStrToCStr", which each runtime
// registers with its own function where its own order puts them.
template <auto Load>
void registerStrLoad(SymbolAdder add) {
    registerCommand<Load>(add, "_krStrLoad");
}

template <auto Release>
void registerStrRelease(SymbolAdder add) {
    registerCommand<Release>(add, "_krStrRelease");
}

template <auto ToCStr>
void registerStrToCStr(SymbolAdder add) {
    registerCommand<ToCStr>(add, "_krStrToCStr");
}
