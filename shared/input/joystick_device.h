#pragma once
// A joystick or gamepad, read from the controller whenever it is brought up
// to date (at most every 3 ms). Axes 0 to 7 run from -1 to 1 (x, y, z, the
// two sliders, x, y and z rotation); axis 8 is the hat in whole degrees, or
// -1 when centred; buttons are 1 to 31, each counted and queued as it goes
// down.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "hostlayer/input/joystick.h"
#include "shared/input/input_device.h"

class JoystickDevice final : public InputDevice {
public:
    enum Type { kGamepad = 1, kOtherJoystick = 2 };
    static constexpr int kHatAxis = 8;

    // How a runtime reads its controllers.
    struct Reading {
        // Buttons 1 to 31 read the controller's buttons modulo this count.
        int buttons = 31;
        // Called before a controller that failed to poll is acquired again.
        std::function<void()> beforeReacquire;
    };

    JoystickDevice(std::unique_ptr<host::Joystick> device, Reading reading);
    ~JoystickDevice() override;

    void update() override;
    int type() const { return type_; }

    // (raw - minimum) / range * 2 - 1; 0 for an empty range.
    static float axisValue(int32_t raw, int32_t minimum, int32_t range);

private:
    std::unique_ptr<host::Joystick> device_;
    Reading reading_;
    int type_;
    uint32_t lastPoll_;
    int32_t minimum_[host::JoystickState::kEntries];
    int32_t range_[host::JoystickState::kEntries];
};

// The joysticks of a program, in the system's order.
using JoystickList = std::vector<std::unique_ptr<JoystickDevice>>;
// Opens the given controllers, at most `limit` of them.
JoystickList openJoysticks(std::vector<std::unique_ptr<host::Joystick>> controllers, JoystickDevice::Reading reading,
                           size_t limit);
