// The input command module: keyboard, mouse and joystick commands over the
// devices of the input object. No input command raises a runtime error: key,
// button and axis numbers outside the device tables and joystick ports
// without a joystick read as 0.
#include <vector>

#include "runtime/core/run/modules.h"
#include "runtime/platform/input/gxinput.h"
#include "runtime/platform/input/input_host.h"
#include "shared/input/input_commands.h"
#include "shared/run/command_thunk.h"
#include "shared/run/errors.h"

namespace {

// The mouse axis 2 counts the wheel in 1/120 of a notch.
constexpr float kWheelNotch = 120.0f;

InputHost* runtimeHost = nullptr;
gxInput* input = nullptr;
InputDevice* keyboardDevice = nullptr;
InputDevice* mouseDevice = nullptr;

void pumpOrEnd() {
    if (!runtimeHost->idle()) runtimeEndQuietly();
}

// Main's side of the input commands: the devices of the input object, whose
// numbers the devices check themselves.
struct MainInput {
    static constexpr float kWheelUnit = kWheelNotch;
    static constexpr bool kFlushReleases = false;
    static constexpr const char* kKeyDown = "%KeyDown%key";
    static constexpr const char* kKeyHit = "%KeyHit%key";
    static constexpr bool kKeyWait = false;
    static constexpr bool kGetJoy = true;

    static InputDevice& keyboard() { return *keyboardDevice; }
    static InputDevice& mouse() { return *mouseDevice; }
    static int keySlot(int key) { return key; }
    static int buttonSlot(int button) { return button; }
    static int joyButtonSlot(int button) { return button; }

    // The character of the next key press, typed with the modifiers it came with.
    static int nextCharacter() {
        int modifiers = 0;
        const int key = keyboardDevice->getKey(&modifiers);
        return key ? input->toAscii(key, modifiers) : 0;
    }

    // Returns the first press that `next` gives, checking every 20 ms and
    // pumping window messages meanwhile; ends the program quietly when the
    // runtime says so. The keyboard and the mouse are fed by the window
    // alone: without a display, once what was queued is taken, the program
    // ends (a joystick still brings its presses).
    template <typename Next>
    static int waitFor(InputDevice& device, Next next) {
        pumpOrEnd();
        if (int press = next()) return press;
        if (&device == keyboardDevice) input->endWaitThatNoWindowInputEnds("a key");
        if (&device == mouseDevice) input->endWaitThatNoWindowInputEnds("a mouse button");
        for (;;) {
            runtimeHost->delay(20);
            pumpOrEnd();
            if (int press = next()) return press;
        }
    }

    static JoystickDevice* joystick(int port) { return input ? input->getJoystick(port) : nullptr; }
    static int joystickCount() { return input ? input->numJoysticks() : 0; }
};
using Commands = InputCommands<MainInput>;

// The mouse position the speed commands reported last.
SpeedTracker mouseXSpeedTracker, mouseYSpeedTracker;

int mouseX() {
    return static_cast<int>(mouseDevice->getAxisState(0));
}

int mouseY() {
    return static_cast<int>(mouseDevice->getAxisState(1));
}

int mouseXSpeed() {
    return mouseXSpeedTracker.next(mouseX());
}

int mouseYSpeed() {
    return mouseYSpeedTracker.next(mouseY());
}

void moveMouse(int x, int y) {
    mouseXSpeedTracker.last = x;
    mouseYSpeedTracker.last = y;
    input->moveMouse(x, y);
}

// Input path.

void enableDirectInput(int enable) {
    runtimeHost->enableDirectInput(enable != 0);
}

int directInputEnabled() {
    return runtimeHost->directInputEnabled() ? 1 : 0;
}

}  // namespace

void setInputHost(InputHost* runtime) {
    runtimeHost = runtime;
}

bool input_create() {
    input = runtimeHost->openInput(0);
    if (!input) return false;
    keyboardDevice = input->getKeyboard();
    mouseDevice = input->getMouse();
    if (!keyboardDevice || !mouseDevice) {
        runtimeHost->closeInput(input);
        input = nullptr;
        return false;
    }
    mouseXSpeedTracker.last = mouseYSpeedTracker.last = Commands::wheelSpeed.last = 0;
    return true;
}

void input_destroy() {
    runtimeHost->closeInput(input);
    input = nullptr;
    keyboardDevice = mouseDevice = nullptr;
}

void input_link(SymbolAdder add) {
    Commands::registerKeyCommands(add);
    Commands::registerMouseButtonCommands(add);
    registerCommand<&mouseX>(add, "%MouseX");
    registerCommand<&mouseY>(add, "%MouseY");
    Commands::registerMouseZ(add);
    registerCommand<&mouseXSpeed>(add, "%MouseXSpeed");
    registerCommand<&mouseYSpeed>(add, "%MouseYSpeed");
    Commands::registerMouseZSpeed(add);
    Commands::registerFlushMouse(add);
    registerCommand<&moveMouse>(add, "MoveMouse%x%y");
    Commands::registerJoystickCommands(add);
    registerCommand<&enableDirectInput>(add, "EnableDirectInput%enable");
    registerCommand<&directInputEnabled>(add, "%DirectInputEnabled");
}
