#pragma once
// The keyboard, mouse button and wheel and joystick commands of both
// runtimes, over the devices of shared/input. No input command raises a
// runtime error: numbers outside the device tables and ports without a
// joystick read as 0. What each runtime makes its own comes through its
// binding B:
//   keyboard(), mouse()        the devices its events feed
//   keySlot(key), buttonSlot(button), joyButtonSlot(button)
//                              the table slot of a number (a device ignores
//                              numbers outside its tables)
//   nextCharacter()            the character of the next queued key, or 0
//   waitFor(device, next)      waits for a press queued by `device` and
//                              returns what `next` reads of it
//   kWheelUnit                 the wheel axis per step of MouseZ
//   kFlushReleases             whether a flush also lets go of held keys
//   joystick(port)             the joystick of a port, or null
//   joystickCount()
//   kKeyDown, kKeyHit          those commands' signatures
//   kKeyWait, kGetJoy          whether KeyWait, and GetJoy and WaitJoy, are
//                              registered
#include "shared/graphics2d/mouse_speed.h"
#include "shared/host/command_table.h"
#include "shared/input/input_device.h"
#include "shared/input/joystick_device.h"
#include "shared/run/command_thunk.h"

// A position's change since it was last asked for.
struct SpeedTracker {
    int32_t last = 0;
    int32_t next(int32_t now) { return speedSince(now, last); }
};

template <class B>
struct InputCommands {
    // The wheel position MouseZSpeed reported last.
    static inline SpeedTracker wheelSpeed;

    static void flush(InputDevice& device) {
        device.flush();
        if constexpr (B::kFlushReleases) device.releaseAll();
    }

    // Keyboard.

    static int keyDown(int key) { return B::keyboard().keyDown(B::keySlot(key)) ? 1 : 0; }
    static int keyHit(int key) { return B::keyboard().keyHit(B::keySlot(key)); }
    static int getKey() { return B::nextCharacter(); }
    static int waitKey() { return B::waitFor(B::keyboard(), B::nextCharacter); }
    static void flushKeys() { flush(B::keyboard()); }

    // Mouse buttons and wheel.

    static int mouseDown(int button) { return B::mouse().keyDown(B::buttonSlot(button)) ? 1 : 0; }
    static int mouseHit(int button) { return B::mouse().keyHit(B::buttonSlot(button)); }
    static int getMouse() { return B::mouse().nextEntry(); }
    static int waitMouse() {
        return B::waitFor(B::mouse(), [] { return B::mouse().nextEntry(); });
    }
    static int mouseZ() { return static_cast<int>(B::mouse().getAxisState(2) / B::kWheelUnit); }
    static int mouseZSpeed() { return wheelSpeed.next(mouseZ()); }
    static void flushMouse() { flush(B::mouse()); }

    // Joysticks.

    static int joyType(int port) {
        JoystickDevice* j = B::joystick(port);
        return j ? j->type() : 0;
    }
    static int joyDown(int button, int port) {
        InputDevice* j = B::joystick(port);
        return j && j->keyDown(B::joyButtonSlot(button)) ? 1 : 0;
    }
    static int joyHit(int button, int port) {
        InputDevice* j = B::joystick(port);
        return j ? j->keyHit(B::joyButtonSlot(button)) : 0;
    }
    static int getJoy(int port) {
        InputDevice* j = B::joystick(port);
        return j ? j->getKey() : 0;
    }
    static int waitJoy(int port) {
        InputDevice* j = B::joystick(port);
        if (!j) return 0;
        return B::waitFor(*j, [j] { return j->getKey(); });
    }
    static float joyAxis(int port, int axis) {
        InputDevice* j = B::joystick(port);
        return j ? j->getAxisState(axis) : 0.0f;
    }
    template <int Axis>
    static float joyValue(int port) {
        return joyAxis(port, Axis);
    }
    // Rotations in degrees.
    template <int Axis>
    static float joyRotation(int port) {
        return joyAxis(port, Axis) * 180.0f;
    }
    static int joyHat(int port) { return static_cast<int>(joyAxis(port, JoystickDevice::kHatAxis)); }
    template <int Axis>
    static int joyDir(int port) {
        const float v = joyAxis(port, Axis);
        if (v < -1.0f / 3.0f) return -1;
        if (v > 1.0f / 3.0f) return 1;
        return 0;
    }
    static void flushJoy() {
        for (int port = 0; port < B::joystickCount(); ++port) flush(*B::joystick(port));
    }

    static void registerKeyCommands(SymbolAdder add) {
        registerCommand<&keyDown>(add, B::kKeyDown);
        registerCommand<&keyHit>(add, B::kKeyHit);
        registerCommand<&getKey>(add, "%GetKey");
        registerCommand<&waitKey>(add, "%WaitKey");
        if constexpr (B::kKeyWait) registerCommand<&waitKey>(add, "%KeyWait");
        registerCommand<&flushKeys>(add, "FlushKeys");
    }

    // MouseDown to MouseWait.
    static void registerMouseButtonCommands(SymbolAdder add) {
        registerCommand<&mouseDown>(add, "%MouseDown%button");
        registerCommand<&mouseHit>(add, "%MouseHit%button");
        registerCommand<&getMouse>(add, "%GetMouse");
        registerCommand<&waitMouse>(add, "%WaitMouse");
        registerCommand<&waitMouse>(add, "%MouseWait");
    }

    // MouseZ, MouseZSpeed and FlushMouse, each where the runtime puts it.
    static void registerMouseZ(SymbolAdder add) { registerCommand<&mouseZ>(add, "%MouseZ"); }
    static void registerMouseZSpeed(SymbolAdder add) { registerCommand<&mouseZSpeed>(add, "%MouseZSpeed"); }
    static void registerFlushMouse(SymbolAdder add) { registerCommand<&flushMouse>(add, "FlushMouse"); }

    // The joystick commands, in the order both runtimes register them.
    static void registerJoystickCommands(SymbolAdder add) {
        registerCommand<&joyType>(add, "%JoyType%port=0");
        registerCommand<&joyDown>(add, "%JoyDown%button%port=0");
        registerCommand<&joyHit>(add, "%JoyHit%button%port=0");
        if constexpr (B::kGetJoy) {
            registerCommand<&getJoy>(add, "%GetJoy%port=0");
            registerCommand<&waitJoy>(add, "%WaitJoy%port=0");
            registerCommand<&waitJoy>(add, "%JoyWait%port=0");
        }
        registerCommand<&joyValue<0>>(add, "#JoyX%port=0");
        registerCommand<&joyValue<1>>(add, "#JoyY%port=0");
        registerCommand<&joyValue<2>>(add, "#JoyZ%port=0");
        registerCommand<&joyValue<3>>(add, "#JoyU%port=0");
        registerCommand<&joyValue<4>>(add, "#JoyV%port=0");
        registerCommand<&joyRotation<5>>(add, "#JoyPitch%port=0");
        registerCommand<&joyRotation<6>>(add, "#JoyYaw%port=0");
        registerCommand<&joyRotation<7>>(add, "#JoyRoll%port=0");
        registerCommand<&joyHat>(add, "%JoyHat%port=0");
        registerCommand<&joyDir<0>>(add, "%JoyXDir%port=0");
        registerCommand<&joyDir<1>>(add, "%JoyYDir%port=0");
        registerCommand<&joyDir<2>>(add, "%JoyZDir%port=0");
        registerCommand<&joyDir<3>>(add, "%JoyUDir%port=0");
        registerCommand<&joyDir<4>>(add, "%JoyVDir%port=0");
        registerCommand<&flushJoy>(add, "FlushJoy");
    }
};
