/*
 * Polls a controller and turns its raw state into the axes, hat and button presses of the base
 * device. The constructor fixes each entry's range, which update then uses to scale readings. Base
 * queries trigger update, and when polling or reading fails the previous state stays.
 */
#include "shared/input/joystick_device.h"

#include <cmath>

#include "hostlayer/base/clock.h"

namespace {

constexpr uint32_t kPollInterval = 3;
constexpr int32_t kDefaultRange = 65535;
constexpr int kButtons = 31;

// The state entry that feeds each of the axes 0 to 7.
constexpr int kAxisSource[8] = {0, 1, 2, 6, 7, 3, 4, 5};

}  // namespace

// Setting lastPoll_ one interval back lets the first update poll at once.
JoystickDevice::JoystickDevice(std::unique_ptr<host::Joystick> device, Reading reading)
    : device_(std::move(device)), reading_(reading), lastPoll_(host::millisecs() - kPollInterval) {
    type_ = device_->kind() == host::Joystick::Kind::Gamepad ? kGamepad : kOtherJoystick;
    for (int k = 0; k < host::JoystickState::kEntries; ++k) {
        if (auto r = device_->range(k)) {
            minimum_[k] = r->minimum;
            const int64_t span = int64_t{r->maximum} - r->minimum;
            range_[k] = static_cast<int32_t>(span < 0 ? 0 : span);
        } else {
            minimum_[k] = 0;
            range_[k] = kDefaultRange;
        }
    }
}

JoystickDevice::~JoystickDevice() = default;

float JoystickDevice::axisValue(int32_t raw, int32_t minimum, int32_t range) {
    if (range == 0) return 0.0f;
    // With minimum 0 and range 1000, raw 750 gives 0.5. Values outside the range are not clamped.
    return static_cast<float>(static_cast<double>(int64_t{raw} - minimum) / range * 2.0 - 1.0);
}

void JoystickDevice::update() {
    const uint32_t now = host::millisecs();
    if (now - lastPoll_ < kPollInterval) return;
    if (!device_->poll()) {
        if (reading_.beforeReacquire) reading_.beforeReacquire();
        device_->acquire();
        // lastPoll_ is unchanged here, so the next update retries without waiting.
        if (!device_->poll()) return;
    }
    lastPoll_ = now;

    host::JoystickState state;
    if (!device_->readState(state)) return;
    for (int a = 0; a < 8; ++a) {
        const int k = kAxisSource[a];
        setAxis(a, axisValue(state.entries[k], minimum_[k], range_[k]));
    }
    const uint32_t hat = static_cast<uint32_t>(state.entries[host::JoystickState::kFirstHat]);
    // Hundredths of a degree are rounded: 4500 gives 45, and 35999 gives 360, not 0.
    setAxis(kHatAxis, (hat & 0xFFFF) == 0xFFFF ? -1.0f : std::floor(hat * 0.01 + 0.5));
    // With a count of 10, buttons 1, 11, 21 and 31 share one source, and each registers its own
    // press.
    for (int b = 1; b <= kButtons; ++b) setDownState(b, (state.buttons[(b - 1) % reading_.buttons] & 0x80) != 0);
}

// Null controllers are skipped without using up the limit; the constructor dereferences its
// device.
JoystickList openJoysticks(std::vector<std::unique_ptr<host::Joystick>> controllers, JoystickDevice::Reading reading,
                           size_t limit) {
    JoystickList joysticks;
    for (auto& c : controllers)
        if (c && joysticks.size() < limit) joysticks.push_back(std::make_unique<JoystickDevice>(std::move(c), reading));
    return joysticks;
}
