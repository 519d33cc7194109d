#pragma once
// The keyboard and the mouse. Their state comes from the runtime window's
// messages (gxInput's wm entry points), so bringing a device up to date means
// letting the runtime pump its messages. Acquiring the keyboard changes
// nothing; acquiring the mouse turns on the window system's relative pointer
// mode, whose motion the runtime adds to the mouse's position.
#include "shared/input/input_device.h"

class gxInput;

class gxDirectInputDevice : public InputDevice {
public:
    explicit gxDirectInputDevice(gxInput* input) : input_(input) {}

    bool acquired() const { return acquired_; }
    bool acquire();
    void unacquire() { acquired_ = false; }

protected:
    bool acquired_ = false;
    gxInput* input_;
};

class gxKeyboard final : public gxDirectInputDevice {
public:
    using gxDirectInputDevice::gxDirectInputDevice;
    void update() override;
};

class gxMouse final : public gxDirectInputDevice {
public:
    using gxDirectInputDevice::gxDirectInputDevice;
    ~gxMouse() override { unacquire(); }
    // False when the window system has no relative pointer mode.
    bool acquire();
    void unacquire();
    void update() override;
};
