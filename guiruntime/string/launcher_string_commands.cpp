// The string commands and the clock commands. String arguments are
// borrowed; string results are new references.
#include "guiruntime/link/launcher_system_commands.h"
#include "guiruntime/string/launcher_text.h"
#include "hostlayer/base/clock.h"
#include "shared/run/clock_commands.h"
#include "shared/strings/string_commands.h"

namespace {

// Launcher raises no errors here: a negative count counts as 0 and a start
// before the text narrows what Mid takes.
struct LauncherStringBinding {
    using Text = LauncherText;
    static constexpr bool kDeleteIsBlank = false;
    static constexpr bool kEmptyFoundAtEnd = false;

    static int count(int n) { return n; }
    static int position(int n) { return n; }
    static KRString* chr(int ascii) { return KRString::chr(ascii); }
};

using Commands = StringCommands<LauncherStringBinding>;

struct LauncherClock {
    static int milliSecs() { return static_cast<int>(host::millisecs()); }
    static void delay(int ms) { host::sleepMillisecs(ms < 0 ? 0 : ms); }
};

}  // namespace

void registerStringCommands(SymbolAdder add) {
    Commands::link(add);
}

void registerClockCommands(SymbolAdder add) {
    using enum ClockCommand;
    ClockCommands<LauncherClock>::link(add, {milliSecs, delay});
    Commands::linkDateAndTime(add);
}
