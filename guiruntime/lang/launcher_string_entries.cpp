// The string entry points of compiled code. A string variable holds one
// reference; results marked "pushed" live on the temporary stack.
#include "guiruntime/lang/language_link.h"
#include "guiruntime/lang/temp_strings.h"
#include "guiruntime/string/launcher_text.h"
#include "shared/lang/arrays.h"
#include "shared/lang/data_statements.h"
#include "shared/lang/numeric_entries.h"
#include "shared/lang/runtime_stats.h"
#include "shared/lang/string_value_entries.h"
#include "shared/lang/type_descriptors.h"
#include "shared/lang/typed_objects.h"
#include "shared/run/command_thunk.h"

namespace {

// Stands in for variables that hold null; made on first need and kept from then on.
KRString* sharedEmpty = nullptr;

// A constants table: pointers to records of a string slot followed by the
// constant's text, ended by a null pointer.
void initCStrs(KRString*** table) {
    // The temporary stack starts from zero entries before the constants are made.
    clearTemps();
    if (!sharedEmpty) sharedEmpty = KRString::empty();
    for (; *table; ++table) {
        // The text begins one pointer past the slot, in the same record. The new string goes into
        // that slot, which keeps its reference.
        KRString** slot = *table;
        const char* text = reinterpret_cast<const char*>(slot + 1);
        *slot = *text ? new KRString(text) : KRString::empty();
    }
}

// The stack takes over a reference to s, which popTemps later releases. The same pointer comes
// back, so the expression can go on using it.
KRString* strTmp(KRString* s) {
    return pushTemp(s);
}

void strTmpFree(int n) {
    popTemps(n);
}

// Passes the value through unchanged, so an integer worked out from temporary strings outlives
// their release.
int iStrTmpFree(int value, int n) {
    popTemps(n);
    return value;
}

// The same for a float result.
float fStrTmpFree(float value, int n) {
    popTemps(n);
    return value;
}

KRString* strRetain(KRString* s) {
    return s->retain();
}

KRString* strRelease(KRString* s) {
    KRObject::release(s);
    return s;
}

// The result is neither retained nor pushed. A null variable stays null and reads as the shared
// empty string, which is also made here in case initCStrs has not run.
KRString* strLoad(KRString** var) {
    if (*var) return *var;
    if (!sharedEmpty) sharedEmpty = KRString::empty();
    return sharedEmpty;
}

// Retaining before releasing matters when a variable is stored into itself: a count of 1 goes to 2
// and back to 1, where the other order would free the string first. A null s just empties the
// variable.
KRString* strStore(KRString** var, KRString* s) {
    if (s) s->retain();
    KRObject::release(*var);
    *var = s;
    return s;
}

// The joined string goes on the temporary stack; a must not be null.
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

// Gives the string's own text without a copy, so s has to stay alive while it is used.
const char* strToCStr(KRString* s) {
    return s->text;
}

// Reads the first character at once, so text must not be null.
KRString* strFromCStr(const char* text) {
    return pushTemp(*text ? new KRString(text) : KRString::empty());
}

// The argument is ignored: every object gives the same text, in a new string each time.
KRString* objToStr(void*) {
    return pushTemp(new KRString("[OBJECT]"));
}

void runtimeStats() {}

}  // namespace

void registerStringEntries(SymbolAdder add) {
    registerCommand<initCStrs>(add, "_krInitCStrs");
    registerCommand<strTmp>(add, "_krStrTmp");
    registerCommand<strTmpFree>(add, "_krStrTmpFree");
    registerCommand<iStrTmpFree>(add, "_krIStrTmpFree");
    registerCommand<fStrTmpFree>(add, "_krFStrTmpFree");
    registerCommand<strRetain>(add, "_krStrRetain");
    registerStrRelease<strRelease>(add);
    registerStrLoad<strLoad>(add);
    registerStringValueEntries<LauncherText, strStore, strConcat, strToInt, strFromInt, strToFloat, strFromFloat>(add);
    registerStrToCStr<strToCStr>(add);
    registerCommand<strFromCStr>(add, "_krStrFromCStr");
}

void registerObjectText(SymbolAdder add) {
    registerCommand<objToStr>(add, "_krObjToStr");
}

// Registers the compiled code's entry points group by group; linkAll calls this before any other
// registrar.
void language_link(SymbolAdder add) {
    registerTypeDescriptors(add);
    registerLoadLibs(add);
    registerStringEntries(add);
    registerArrayEntries(add);
    registerObjectEntries(add, false);
    registerObjectText(add);
    registerDataEntries(add);
    registerNumericEntries(add);
    registerRuntimeStats<runtimeStats>(add);
}
