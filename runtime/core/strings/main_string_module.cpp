// The string command module of Main: the shared string commands with Main's
// argument checks, which run whether or not the debug flag is set.
#include <string>

#include "runtime/core/lang/main_text.h"
#include "runtime/core/run/modules.h"
#include "shared/run/errors.h"
#include "shared/strings/string_commands.h"

namespace {

struct MainStringBinding {
    using Text = MainText;
    static constexpr bool kDeleteIsBlank = true;
    static constexpr bool kEmptyFoundAtEnd = true;

    static int count(int n) {
        if (n < 0) runtimePanic("parameter must be positive");
        return n;
    }
    static int position(int n) {
        if (n <= 0) runtimePanic("parameter must be greater than 0");
        return n;
    }
    static krStr* chr(int ascii) { return krStr::make(std::string(1, static_cast<char>(ascii & 0xFF))); }
};

using Commands = StringCommands<MainStringBinding>;

}  // namespace

bool string_create() {
    return true;
}

void string_destroy() {}

void string_link(SymbolAdder add) {
    Commands::link(add);
    Commands::linkDateAndTime(add);
}
