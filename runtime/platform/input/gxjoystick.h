#pragma once
// A joystick or gamepad, read from the controller whenever it is brought up
// to date (at most every 3 ms). Axes 0 to 7 run from -1 to 1 (x, y, z, the
// two sliders, x, y and z rotation); axis 8 is the hat in whole degrees, or
// -1 when centred; buttons are 1 to 31.
#include <cstdint>
#include <memory>

#include "hostlayer/input/joystick.h"
#include "runtime/platform/input/gxinputdevices.h"

class gxJoystick final : public gxDirectInputDevice {
public:
    enum Type { kGamepad = 1, kOtherJoystick = 2 };

    gxJoystick(gxInput* input, std::unique_ptr<host::Joystick> device);
    ~gxJoystick() override;

    void update() override;
    int type() const { return type_; }

    // (raw - minimum) / range * 2 - 1; 0 for an empty range.
    static float axisValue(int32_t raw, int32_t minimum, int32_t range);

private:
    std::unique_ptr<host::Joystick> device_;
    int type_;
    uint32_t lastPoll_ = 0;
    int32_t minimum_[host::JoystickState::kEntries];
    int32_t range_[host::JoystickState::kEntries];
};
