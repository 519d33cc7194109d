// The joystick module of Launcher: the controllers attached at program start,
// all polled (at most every 3 ms) when a joystick command runs, with 31
// buttons of which 17 to 31 repeat 1 to 15.
#include <memory>

#include "guiruntime/link/system_commands.h"
#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "hostlayer/input/joystick_subsystem.h"
#include "shared/input/input_commands.h"
#include "shared/run/command_thunk.h"

namespace {

constexpr size_t kMaxJoysticks = 32;

std::unique_ptr<host::JoystickSubsystem> joystickSubsystem;
JoystickList joysticks;

// Launcher's side of the joystick commands: button numbers are taken modulo
// 32, and a port outside 0..count-1 has no joystick.
struct LauncherJoysticks {
    static constexpr bool kFlushReleases = true;
    static int joyButtonSlot(int button) { return button & 31; }
    static int joystickCount() { return static_cast<int>(joysticks.size()); }
    static InputDevice* joystick(int port) { return polled(port); }
    static int joyType(int port) {
        JoystickDevice* j = polled(port);
        return j ? j->type() : 0;
    }
    static JoystickDevice* polled(int port) {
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
        if (joystickSubsystem->ok()) joysticks = openJoysticks(host::openAttachedJoysticks(), {16}, kMaxJoysticks);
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
    registerCommand<&Commands::joyType>(add, "%JoyType%port=0");
    registerCommand<&Commands::joyDown>(add, "%JoyDown%button%port=0");
    registerCommand<&Commands::joyHit>(add, "%JoyHit%button%port=0");
    registerCommand<&Commands::joyValue<0>>(add, "#JoyX%port=0");
    registerCommand<&Commands::joyValue<1>>(add, "#JoyY%port=0");
    registerCommand<&Commands::joyValue<2>>(add, "#JoyZ%port=0");
    registerCommand<&Commands::joyValue<3>>(add, "#JoyU%port=0");
    registerCommand<&Commands::joyValue<4>>(add, "#JoyV%port=0");
    registerCommand<&Commands::joyRotation<5>>(add, "#JoyPitch%port=0");
    registerCommand<&Commands::joyRotation<6>>(add, "#JoyYaw%port=0");
    registerCommand<&Commands::joyRotation<7>>(add, "#JoyRoll%port=0");
    registerCommand<&Commands::joyHat>(add, "%JoyHat%port=0");
    registerCommand<&Commands::joyDir<0>>(add, "%JoyXDir%port=0");
    registerCommand<&Commands::joyDir<1>>(add, "%JoyYDir%port=0");
    registerCommand<&Commands::joyDir<2>>(add, "%JoyZDir%port=0");
    registerCommand<&Commands::joyDir<3>>(add, "%JoyUDir%port=0");
    registerCommand<&Commands::joyDir<4>>(add, "%JoyVDir%port=0");
    registerCommand<&Commands::flushJoy>(add, "FlushJoy");
}
