#pragma once
// Game controllers attached to the machine, read by polling.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace host {

// One reading of a controller.
struct JoystickState {
    // Axis and hat entries in this order: x, y, z, x rotation, y rotation,
    // z rotation, two sliders (raw values within the entry's range), then
    // four hats (direction in hundredths of a degree clockwise from up,
    // 0xFFFFFFFF when centred or missing). Missing axes read 0.
    static constexpr int kEntries = 12;
    static constexpr int kFirstHat = 8;
    static constexpr uint32_t kHatCentred = 0xFFFFFFFFu;
    int32_t entries[kEntries] = {};
    // 0x80 while a button is pressed.
    uint8_t buttons[32] = {};
};

struct AxisRange {
    int32_t minimum;
    int32_t maximum;
};

class Joystick {
public:
    enum class Kind { Gamepad, Other };

    virtual ~Joystick() = default;

    virtual Kind kind() const = 0;
    // The raw range of a state entry; none for entries the controller lacks.
    virtual std::optional<AxisRange> range(int entry) const = 0;
    // Takes fresh readings from the controller; false when it is gone.
    virtual bool poll() = 0;
    // Makes the controller readable again after a failed poll.
    virtual bool acquire() = 0;
    virtual bool readState(JoystickState& state) = 0;
};

// Opens every controller attached now, in the system's order.
std::vector<std::unique_ptr<Joystick>> openAttachedJoysticks();

}  // namespace host
