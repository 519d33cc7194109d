// The input command module: keyboard, mouse and joystick commands over the
// devices of the input object. No input command raises a runtime error: key,
// button and axis numbers outside the device tables and joystick ports
// without a joystick read as 0.
#include <vector>

#include "shared/run/errors.h"
#include "runtime/core/run/modules.h"
#include "runtime/platform/gxruntime/gxruntime.h"
#include "runtime/platform/input/gxinput.h"
#include "shared/graphics2d/mouse_speed.h"
#include "shared/run/command_thunk.h"

namespace {

// The mouse axis 2 counts the wheel in 1/120 of a notch.
constexpr float kWheelNotch = 120.0f;
constexpr int kHatAxis = 8;

gxInput* input = nullptr;
gxDevice* keyboard = nullptr;
gxDevice* mouse = nullptr;
// The mouse position the speed commands reported last.
int lastMouseX = 0, lastMouseY = 0, lastMouseZ = 0;

gxDevice* joystick(int port) {
    return input ? input->getJoystick(port) : nullptr;
}

void pumpOrEnd() {
    if (!activeGxRuntime->idle()) runtimeEndQuietly();
}

// Returns the first press that `next` gives, checking every 20 ms and
// pumping window messages meanwhile; ends the program quietly when the
// runtime says so.
template <typename Next>
int waitFor(Next next) {
    pumpOrEnd();
    for (;;) {
        if (int press = next()) return press;
        activeGxRuntime->delay(20);
        pumpOrEnd();
    }
}

// The character of the next key press, typed with the modifiers it came with.
int nextKeyCharacter() {
    int modifiers = 0;
    const int key = keyboard->getKey(&modifiers);
    return key ? input->toAscii(key, modifiers) : 0;
}

// Keyboard.

int keyDown(int key) {
    return keyboard->keyDown(key) ? 1 : 0;
}

int keyHit(int key) {
    return keyboard->keyHit(key);
}

int getKey() {
    return nextKeyCharacter();
}

int waitKey() {
    return waitFor(nextKeyCharacter);
}

void flushKeys() {
    keyboard->flush();
}

// Mouse.

int mouseDown(int button) {
    return mouse->keyDown(button) ? 1 : 0;
}

int mouseHit(int button) {
    return mouse->keyHit(button);
}

int getMouse() {
    return mouse->getKey();
}

int waitMouse() {
    return waitFor([] { return mouse->getKey(); });
}

int mouseX() {
    return static_cast<int>(mouse->getAxisState(0));
}

int mouseY() {
    return static_cast<int>(mouse->getAxisState(1));
}

int mouseZ() {
    return static_cast<int>(mouse->getAxisState(2) / kWheelNotch);
}

int mouseXSpeed() {
    return speedSince(mouseX(), lastMouseX);
}

int mouseYSpeed() {
    return speedSince(mouseY(), lastMouseY);
}

int mouseZSpeed() {
    return speedSince(mouseZ(), lastMouseZ);
}

void flushMouse() {
    mouse->flush();
}

void moveMouse(int x, int y) {
    lastMouseX = x;
    lastMouseY = y;
    input->moveMouse(x, y);
}

// Joysticks.

int joyType(int port) {
    return input->getJoystickType(port);
}

int joyDown(int button, int port) {
    gxDevice* j = joystick(port);
    return j && j->keyDown(button) ? 1 : 0;
}

int joyHit(int button, int port) {
    gxDevice* j = joystick(port);
    return j ? j->keyHit(button) : 0;
}

int getJoy(int port) {
    gxDevice* j = joystick(port);
    return j ? j->getKey() : 0;
}

int waitJoy(int port) {
    gxDevice* j = joystick(port);
    if (!j) return 0;
    return waitFor([j] { return j->getKey(); });
}

float joyAxis(int port, int axis) {
    gxDevice* j = joystick(port);
    return j ? j->getAxisState(axis) : 0.0f;
}

template <int Axis>
float joyAxisCommand(int port) {
    return joyAxis(port, Axis);
}

// Rotations in degrees.
template <int Axis>
float joyRotationCommand(int port) {
    return joyAxis(port, Axis) * 180.0f;
}

int joyHat(int port) {
    gxDevice* j = joystick(port);
    return j ? static_cast<int>(j->getAxisState(kHatAxis)) : 0;
}

template <int Axis>
int joyDirCommand(int port) {
    const float v = joyAxis(port, Axis);
    if (v < -1.0f / 3.0f) return -1;
    if (v > 1.0f / 3.0f) return 1;
    return 0;
}

void flushJoy() {
    if (!input) return;
    for (int i = 0; i < input->numJoysticks(); ++i) input->getJoystick(i)->flush();
}

// Input path.

void enableDirectInput(int enable) {
    activeGxRuntime->enableDirectInput(enable != 0);
}

int directInputEnabled() {
    return activeGxRuntime->directInputEnabled() ? 1 : 0;
}

}  // namespace

bool input_create() {
    input = activeGxRuntime->openInput(0);
    if (!input) return false;
    keyboard = input->getKeyboard();
    mouse = input->getMouse();
    if (!keyboard || !mouse) {
        activeGxRuntime->closeInput(input);
        input = nullptr;
        return false;
    }
    lastMouseX = lastMouseY = lastMouseZ = 0;
    return true;
}

void input_destroy() {
    activeGxRuntime->closeInput(input);
    input = nullptr;
    keyboard = mouse = nullptr;
}

void input_link(SymbolAdder add) {
    registerCommand<&keyDown>(add, "%KeyDown%key");
    registerCommand<&keyHit>(add, "%KeyHit%key");
    registerCommand<&getKey>(add, "%GetKey");
    registerCommand<&waitKey>(add, "%WaitKey");
    registerCommand<&flushKeys>(add, "FlushKeys");
    registerCommand<&mouseDown>(add, "%MouseDown%button");
    registerCommand<&mouseHit>(add, "%MouseHit%button");
    registerCommand<&getMouse>(add, "%GetMouse");
    registerCommand<&waitMouse>(add, "%WaitMouse");
    registerCommand<&waitMouse>(add, "%MouseWait");
    registerCommand<&mouseX>(add, "%MouseX");
    registerCommand<&mouseY>(add, "%MouseY");
    registerCommand<&mouseZ>(add, "%MouseZ");
    registerCommand<&mouseXSpeed>(add, "%MouseXSpeed");
    registerCommand<&mouseYSpeed>(add, "%MouseYSpeed");
    registerCommand<&mouseZSpeed>(add, "%MouseZSpeed");
    registerCommand<&flushMouse>(add, "FlushMouse");
    registerCommand<&moveMouse>(add, "MoveMouse%x%y");
    registerCommand<&joyType>(add, "%JoyType%port=0");
    registerCommand<&joyDown>(add, "%JoyDown%button%port=0");
    registerCommand<&joyHit>(add, "%JoyHit%button%port=0");
    registerCommand<&getJoy>(add, "%GetJoy%port=0");
    registerCommand<&waitJoy>(add, "%WaitJoy%port=0");
    registerCommand<&waitJoy>(add, "%JoyWait%port=0");
    registerCommand<&joyAxisCommand<0>>(add, "#JoyX%port=0");
    registerCommand<&joyAxisCommand<1>>(add, "#JoyY%port=0");
    registerCommand<&joyAxisCommand<2>>(add, "#JoyZ%port=0");
    registerCommand<&joyAxisCommand<3>>(add, "#JoyU%port=0");
    registerCommand<&joyAxisCommand<4>>(add, "#JoyV%port=0");
    registerCommand<&joyRotationCommand<5>>(add, "#JoyPitch%port=0");
    registerCommand<&joyRotationCommand<6>>(add, "#JoyYaw%port=0");
    registerCommand<&joyRotationCommand<7>>(add, "#JoyRoll%port=0");
    registerCommand<&joyHat>(add, "%JoyHat%port=0");
    registerCommand<&joyDirCommand<0>>(add, "%JoyXDir%port=0");
    registerCommand<&joyDirCommand<1>>(add, "%JoyYDir%port=0");
    registerCommand<&joyDirCommand<2>>(add, "%JoyZDir%port=0");
    registerCommand<&joyDirCommand<3>>(add, "%JoyUDir%port=0");
    registerCommand<&joyDirCommand<4>>(add, "%JoyVDir%port=0");
    registerCommand<&flushJoy>(add, "FlushJoy");
    registerCommand<&enableDirectInput>(add, "EnableDirectInput%enable");
    registerCommand<&directInputEnabled>(add, "%DirectInputEnabled");
}
