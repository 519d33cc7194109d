#pragma once
// The system commands both runtimes offer with the same behaviour, over a
// runtime's binding B:
//   using Text                      how text is passed (MainText, LauncherText)
//   static void fail(const char*)   ends the program with a runtime error
//   static std::string property(const std::string& lowerName)
//                                   the value of a system property
// Each runtime registers them with its own signatures, in its own order.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shared/util/conversions.h"

template <class B>
struct SystemCommands {
    using Text = typename B::Text;
    using Str = typename Text::Str;

    static Str* getEnv(Str* name) {
        const char* value = std::getenv(Text::take(name).c_str());
        return Text::make(value ? value : "");
    }

    // An empty value removes the variable, as it does on the original
    // platform. Names that the C library refuses (an empty one among them)
    // change nothing.
    static void setEnv(Str* name, Str* value) {
        const std::string nameText = Text::take(name);
        const std::string valueText = Text::take(value);
        if (valueText.empty()) unsetenv(nameText.c_str());
        else setenv(nameText.c_str(), valueText.c_str(), 1);
    }

    // Property names are not case-sensitive; an unknown one has the value "".
    static Str* systemProperty(Str* name) { return Text::make(B::property(toLower(Text::take(name)))); }

    // The message, up to its first zero byte and at most 255 characters, as
    // the runtime error that ends the program.
    static void runtimeError(Str* message) {
        // The message must outlive the argument, which may be freed.
        static char buffer[256];
        const std::string text = Text::take(message);
        const size_t n = std::min<size_t>(std::strlen(text.c_str()), sizeof buffer - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
        B::fail(buffer);
    }
};
