#pragma once
// Holds the window system's joystick subsystem open for as long as it lives.

namespace host {

class JoystickSubsystem {
public:
    JoystickSubsystem();
    ~JoystickSubsystem();
    JoystickSubsystem(const JoystickSubsystem&) = delete;
    JoystickSubsystem& operator=(const JoystickSubsystem&) = delete;

    bool ok() const { return ok_; }

private:
    bool ok_;
};

}  // namespace host
