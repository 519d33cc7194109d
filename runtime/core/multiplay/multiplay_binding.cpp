// Main's binding of the net game commands: errors are runtime errors, and
// the runtime's window keeps being serviced while the start dialog is up.
#include "runtime/core/lang/main_text.h"
#include "runtime/core/run/modules.h"
#include "shared/multiplay/net_game_commands.h"

namespace {

struct MainNetGame {
    using Text = MainText;
    static constexpr bool kServiceWindowInDialog = true;
    [[noreturn]] static void fail(const char* message) { runtimePanic(message); }
};

using Commands = NetGameCommands<MainNetGame>;

}  // namespace

bool multiplay_create() {
    Commands::open();
    return true;
}

void multiplay_destroy() {
    Commands::close();
}

void multiplay_link(SymbolAdder add) {
    Commands::link(add);
}
