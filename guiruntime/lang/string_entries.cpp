// The string entry points of compiled code. A string variable holds one
// reference; results marked "pushed" live on the temporary stack.
#include <string_view>

#include "guiruntime/lang/language_link.h"
#include "guiruntime/lang/temp_strings.h"
#include "guiruntime/string/launcher_text.h"
#include "shared/lang/arrays.h"
#include "shared/lang/data_statements.h"
#include "shared/lang/numeric_entries.h"
#include "shared/lang/type_descriptors.h"
#include "shared/lang/typed_objects.h"
#include "shared/run/command_thunk.h"
#include "shared/strings/string_ops.h"

namespace {

// Made once, on first need, and then returned for each null variable that is loaded.
KRString* sharedEmpty = nullptr;

// Null reads as empty text, so comparing needs no separate null case.
std::string_view textOf(KRString* s) {
    return s ? LauncherText::view(s) : std::string_view();
}

// A constants table: pointers to records of a string slot followed by the
// constant's text, ended by a null pointer.
void initCStrs(KRString*** table) {
    // Temporaries are dropped from the stack before any constant is made.
    clearTemps();
    if (!sharedEmpty) sharedEmpty = KRString::empty();
    // The loop ends at the null pointer. For each record, slot + 1 skips the string pointer to
    // reach the characters behind it, and the slot then holds the string made from them.
    for (; *table; ++table) {
        KRString** slot = *table;
        const char* text = reinterpret_cast<const char*>(slot + 1);
        *slot = *text ? new KRString(text) : KRString::empty();
    }
}

// Gives a reference to the temporary stack and returns the same pointer; a later pop of that entry
// releases it.
KRString* strTmp(KRString* s) {
    return pushTemp(s);
}

void strTmpFree(int n) {
    popTemps(n);
}

// Compiled code can release n temporaries and still keep the integer computed from them, since the
// value only passes through.
int iStrTmpFree(int value, int n) {
    popTemps(n);
    return value;
}

// Does for a float what iStrTmpFree does for an integer.
float fStrTmpFree(float value, int n) {
    popTemps(n);
    return value;
}

// Adds a reference without touching the temporary stack; s must not be null.
KRString* strRetain(KRString* s) {
    return s->retain();
}

KRString* strRelease(KRString* s) {
    KRObject::release(s);
    return s;
}

// Leaves the variable itself unchanged: a null one yields the shared empty string but is not
// filled with it. No reference is added for the caller.
KRString* strLoad(KRString** var) {
    if (*var) return *var;
    if (!sharedEmpty) sharedEmpty = KRString::empty();
    return sharedEmpty;
}

// The new string is retained before the old one is released. If both are the same string with one
// reference, the count goes 1, 2, 1 and the string survives. Storing null releases the old string
// and leaves the variable null.
KRString* strStore(KRString** var, KRString* s) {
    if (s) s->retain();
    KRObject::release(*var);
    *var = s;
    return s;
}

// Either side may be null; through textOf it compares as empty text, so null and an empty string
// are equal.
int strCompare(KRString* a, KRString* b) {
    return string_ops::compare(textOf(a), textOf(b));
}

// The result belongs to the temporary stack until it is popped. Here a is dereferenced, so unlike
// in strCompare it must not be null.
KRString* strConcat(KRString* a, KRString* b) {
    return pushTemp(a->concat(b));
}

int strToInt(KRString* s) {
    return s->toInt();
}

KRString* strFromInt(int n) {
    return pushTemp(KRString::fromInt(n));
}

float strToFloat(KRString* s) {
    return static_cast<float>(s->toFloat());
}

KRString* strFromFloat(float f) {
    return pushTemp(KRString::fromFloat(f));
}

// No copy is made; the pointer is the string's own text and must not be used once s is gone.
const char* strToCStr(KRString* s) {
    return s->text;
}

// Empty text takes KRString::empty() instead of a string built from characters; text itself must
// not be null.
KRString* strFromCStr(const char* text) {
    return pushTemp(*text ? new KRString(text) : KRString::empty());
}

// Ignores the object, so even null gives "[OBJECT]".
KRString* objToStr(void*) {
    return pushTemp(new KRString("[OBJECT]"));
}

void runtimeStats() {}

}  // namespace

// Compiled code finds these functions by the names given here, so a name must stay paired with a
// function of the same arguments and result.
void registerStringEntries(SymbolAdder add) {
    registerCommand<initCStrs>(add, "_krInitCStrs");
    registerCommand<strTmp>(add, "_krStrTmp");
    registerCommand<strTmpFree>(add, "_krStrTmpFree");
    registerCommand<iStrTmpFree>(add, "_krIStrTmpFree");
    registerCommand<fStrTmpFree>(add, "_krFStrTmpFree");
    registerCommand<strRetain>(add, "_krStrRetain");
    registerCommand<strRelease>(add, "_krStrRelease");
    registerCommand<strLoad>(add, "_krStrLoad");
    registerCommand<strStore>(add, "_krStrStore");
    registerCommand<strCompare>(add, "_krStrCompare");
    registerCommand<strConcat>(add, "_krStrConcat");
    registerCommand<strToInt>(add, "_krStrToInt");
    registerCommand<strFromInt>(add, "_krStrFromInt");
    registerCommand<strToFloat>(add, "_krStrToFloat");
    registerCommand<strFromFloat>(add, "_krStrFromFloat");
    registerCommand<strToCStr>(add, "_krStrToCStr");
    registerCommand<strFromCStr>(add, "_krStrFromCStr");
}

void registerObjectText(SymbolAdder add) {
    registerCommand<objToStr>(add, "_krObjToStr");
}

void language_link(SymbolAdder add) {
    registerTypeDescriptors(add);
    registerLoadLibs(add);
    registerStringEntries(add);
    registerArrayEntries(add);
    registerObjectEntries(add, false);
    registerObjectText(add);
    registerDataEntries(add);
    registerNumericEntries(add);
    registerCommand<runtimeStats>(add, "RuntimeStats");
}
