#pragma once
// The keyboard and the mouse. Their state comes from the runtime window's
// messages (gxInput's wm entry points): while a device is not acquired,
// bringing it up to date means letting the runtime pump its messages. No
// direct device path exists on this platform, so acquiring always fails.
#include "runtime/platform/input/gxdevice.h"

class gxInput;

class gxDirectInputDevice : public gxDevice {
public:
    explicit gxDirectInputDevice(gxInput* input) : input_(input) {}

    bool acquired() const { return acquired_; }
    // False: there is no device to take over from the window.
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
    void update() override;
};
