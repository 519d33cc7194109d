#pragma once
// A controller that exists only in software: it shows up among the attached
// joysticks while it lives, and its axes, hats and buttons are set by hand.
// It lets the joystick path run where no controller is plugged in.
#include <cstdint>
#include <memory>

#include "hostlayer/input/joystick.h"

namespace host {

class VirtualJoystick {
public:
    enum class Hat { Centred, Up, RightUp, Right, RightDown, Down, LeftDown, Left, LeftUp };

    // Null when the joystick subsystem cannot attach one.
    static std::unique_ptr<VirtualJoystick> attach(Joystick::Kind kind, int axes, int buttons, int hats);
    ~VirtualJoystick();

    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    // Values take effect at the next poll of the controller.
    void setAxis(int axis, int16_t value);
    void setButton(int button, bool pressed);
    void setHat(int hat, Hat direction);

private:
    struct Impl;
    explicit VirtualJoystick(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
