#pragma once
// How Launcher passes text to and from the command families both runtimes
// share: a string argument stays the caller's (the command only reads it); a
// string result is a new reference.
#include <string>
#include <string_view>

#include "guiruntime/string/krstring.h"

struct LauncherText {
    using Str = KRString;
    static std::string take(KRString* s) { return s->str(); }
    static KRString* make(const std::string& text) { return KRString::make(text); }
    // Reading an argument in place, then finishing with it.
    static std::string_view view(const KRString* s) {
        return s ? std::string_view(s->text, static_cast<size_t>(s->length)) : std::string_view();
    }
    static void drop(KRString*) {}
    // An argument returned as the result: one more reference.
    static KRString* keep(KRString* s) { return s->retain(); }
};
