// The joystick module of Launcher: the controllers attached at program start,
// all polled (at most every 3 ms) when a joystick command runs, with 31
// buttons of which 17 to 31 repeat 1 to 15.
#include <memory>

#include "guiruntime/link/launcher_system_commands.h"
#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "hostlayer/input/joystick_subsystem.h"
#include "shared/input/input_commands.h"

namespace {

constexpr size_t kMaxJoysticks = 32;

std::unique_ptr<host::JoystickSubsystem> joystickSubsystem;
JoystickList joysticks;

// Launcher's side of the joystick commands: button numbers are taken modulo
// 32, and a port outside 0..count-1 has no joystick.
struct LauncherJoysticks {
    static constexpr bool kFlushReleases = true;
    static constexpr bool kGetJoy = false;
    static int joyButtonSlot(int button) { return button & 31; }
    static int joystickCount() { return static_cast<int>(joysticks.size()); }
    static JoystickDevice* joystick(int port) {
        if (port < 0 || port >= joystickCount()) return nullptr;
        for (auto& j : joysticks) j->update();
        return joysticks[static_cast<size_t>(port)].get();
    }
};
using Commands = InputCommands<LauncherJoysticks>;

class Win32JoystickModule final : public KRModule {
public:
    Win32JoystickModule() { init("Win32Joystick", nullptr, nullptr); }
    // Never fails: without a joystick subsystem there are just no joysticks.
    bool startup() override {
        joysticks.clear();
        joystickSubsystem = std::make_unique<host::JoystickSubsystem>();
        if (joystickSubsystem->ok())
            joysticks = openJoysticks(host::openAttachedJoysticks(), {.buttons = 16, .beforeReacquire = {}}, kMaxJoysticks);
        return true;
    }
    void shutdown() override {
        joysticks.clear();
        joystickSubsystem.reset();
    }
};

}  // namespace

KRModule& joystickModule() {
    static Win32JoystickModule module;
    return module;
}

void registerJoystickCommands(SymbolAdder add) {
    Commands::registerJoystickCommands(add);
}
