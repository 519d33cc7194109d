// Launcher's binding of the net game commands, and the module
// "Win32DPNetGame". The session layer is linked in, so starting the module
// cannot fail; the start dialog runs at once, with nothing of the runtime's
// to service around it.
#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/link/launcher_system_commands.h"
#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/string/launcher_text.h"
#include "shared/multiplay/net_game_commands.h"

namespace {

struct LauncherNetGame {
    using Text = LauncherText;
    static constexpr bool kServiceWindowInDialog = false;
    [[noreturn]] static void fail(const char* message) { raiseError("%s", message); }
};

using Commands = NetGameCommands<LauncherNetGame>;

class Win32DPNetGame final : public KRModule {
public:
    Win32DPNetGame() { init("Win32DPNetGame", nullptr, nullptr); }
    bool startup() override {
        Commands::open();
        return true;
    }
    void shutdown() override { Commands::close(); }
};

}  // namespace

KRModule& netGameModule() {
    static Win32DPNetGame module;
    return module;
}

void registerNetGameCommands(SymbolAdder add) {
    Commands::link(add);
}
