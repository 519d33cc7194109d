#pragma once
// How Main passes text to and from the command families both runtimes share:
// a string argument belongs to the command, which frees it when done with it
// (or gives it back as its result); a string result is new and belongs to the
// program.
#include <string>
#include <string_view>
#include <utility>

#include "runtime/core/lang/krstr.h"

struct MainText {
    using Str = krStr;
    static std::string take(krStr* s) { return krStr::take(s); }
    static krStr* make(std::string text) { return krStr::make(std::move(text)); }
    // Reading an argument in place, then finishing with it.
    static std::string_view view(const krStr* s) { return s ? std::string_view(s->text) : std::string_view(); }
    static void drop(krStr* s) { krStr::free(s); }
    // An argument returned as the result.
    static krStr* keep(krStr* s) { return s; }
};
