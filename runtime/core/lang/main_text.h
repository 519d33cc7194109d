#pragma once
// How Main passes text to and from the command families both runtimes share:
// a string argument belongs to the command, which frees it as it reads it; a
// string result is new and belongs to the program.
#include <string>
#include <utility>

#include "runtime/core/lang/krstr.h"

struct MainText {
    using Str = krStr;
    static std::string take(krStr* s) { return krStr::take(s); }
    static krStr* make(std::string text) { return krStr::make(std::move(text)); }
};
