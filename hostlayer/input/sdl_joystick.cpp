// Controllers through SDL's joystick interface.
#include <SDL.h>

#include "hostlayer/input/joystick.h"
#include "hostlayer/input/joystick_subsystem.h"

namespace host {
namespace {

// SDL reports axes as signed 16-bit values.
constexpr AxisRange kSdlAxisRange{-32768, 32767};
constexpr int kAxisEntries = JoystickState::kFirstHat;
constexpr int kHatEntries = JoystickState::kEntries - JoystickState::kFirstHat;
constexpr int kButtons = 32;

// Turns SDL's hat position into hundredths of a degree clockwise from up, so right-down is 13500.
// Any value other than the eight directions counts as centred.
uint32_t hatDirection(Uint8 hat) {
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return JoystickState::kHatCentred;
    }
}

// Owns one open SDL joystick and presents it in the fixed entry layout of JoystickState. The axis,
// hat and button counts are taken once, at construction, and bound the later reads.
class SdlJoystick final : public Joystick {
public:
    SdlJoystick(SDL_Joystick* joystick, Kind kind) : joystick_(joystick), kind_(kind) {
        axes_ = SDL_JoystickNumAxes(joystick);
        hats_ = SDL_JoystickNumHats(joystick);
        buttons_ = SDL_JoystickNumButtons(joystick);
    }

    ~SdlJoystick() override { SDL_JoystickClose(joystick_); }

    Kind kind() const override { return kind_; }

    std::optional<AxisRange> range(int entry) const override {
        // A stick with 2 axes has a range for entries 0 and 1 only; hat entries, from 8 on, have
        // none.
        if (entry < 0 || entry >= kAxisEntries || entry >= axes_) return std::nullopt;
        return kSdlAxisRange;
    }

    // Joystick events are switched off, so SDL's readings are refreshed by this explicit update;
    // readState then only copies what the last update left.
    bool poll() override {
        SDL_JoystickUpdate();
        return SDL_JoystickGetAttached(joystick_) == SDL_TRUE;
    }

    // Reopens nothing: it only tells whether the controller behind this handle is still attached.
    bool acquire() override { return SDL_JoystickGetAttached(joystick_) == SDL_TRUE; }

    bool readState(JoystickState& state) override {
        if (SDL_JoystickGetAttached(joystick_) != SDL_TRUE) return false;
        // Cleared first, so that axes and buttons the controller lacks read 0 whatever the caller
        // passed in.
        state = JoystickState{};
        for (int i = 0; i < kAxisEntries && i < axes_; ++i)
            state.entries[i] = SDL_JoystickGetAxis(joystick_, i);
        for (int i = 0; i < kHatEntries; ++i) {
            // A missing hat needs the centred value, because 0 would mean pushed up. The entry is
            // signed, so centred is stored as -1.
            const uint32_t dir = i < hats_ ? hatDirection(SDL_JoystickGetHat(joystick_, i))
                                           : JoystickState::kHatCentred;
            state.entries[JoystickState::kFirstHat + i] = static_cast<int32_t>(dir);
        }
        for (int i = 0; i < kButtons && i < buttons_; ++i)
            state.buttons[i] = SDL_JoystickGetButton(joystick_, i) ? 0x80 : 0;
        return true;
    }

private:
    JoystickSubsystem subsystem_;  // opened before the joystick, closed after it
    SDL_Joystick* joystick_;
    Kind kind_;
    int axes_ = 0;
    int hats_ = 0;
    int buttons_ = 0;
};

}  // namespace

std::vector<std::unique_ptr<Joystick>> openAttachedJoysticks() {
    std::vector<std::unique_ptr<Joystick>> found;
    // Keeps SDL's joysticks open while they are listed and opened. SDL counts subsystem starts and
    // each SdlJoystick holds its own, so the handles stay valid when this one ends on return.
    JoystickSubsystem subsystem;
    if (!subsystem.ok()) return found;
    SDL_JoystickUpdate();
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        const Joystick::Kind kind = SDL_JoystickGetDeviceType(i) == SDL_JOYSTICK_TYPE_GAMECONTROLLER
                                        ? Joystick::Kind::Gamepad
                                        : Joystick::Kind::Other;
        // A controller that fails to open is left out, so positions in the result can differ from
        // SDL's device indices.
        if (SDL_Joystick* joystick = SDL_JoystickOpen(i))
            found.push_back(std::make_unique<SdlJoystick>(joystick, kind));
    }
    return found;
}

}  // namespace host
