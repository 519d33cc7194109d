#pragma once
// How Launcher passes text to and from the command families both runtimes
// share: a string argument stays the caller's (the command only reads it); a
// string result is a new reference.
#include <string>

#include "guiruntime/string/krstring.h"

struct LauncherText {
    using Str = KRString;
    static std::string take(KRString* s) { return s->str(); }
    static KRString* make(const std::string& text) { return KRString::make(text); }
};
