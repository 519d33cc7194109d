/*
 * Attaches a virtual device to SDL, opens it, and passes the values set by hand to the open
 * handle. Attaching takes the subsystem, the device, the handle and the instance id in that order,
 * and destruction closes the handle before it detaches the device. The setters rely on a handle
 * that attach has already checked, since no object is built without one.
 */
#include "hostlayer/input/virtual_joystick.h"

#include <SDL.h>

#include "hostlayer/input/joystick_subsystem.h"

namespace host {

struct VirtualJoystick::Impl {
    // Members go after the destructor's body has run, so closing and detaching still happen with
    // the subsystem held.
    JoystickSubsystem subsystem;
    // Kept open so that the values set can be handed to SDL.
    SDL_Joystick* joystick = nullptr;
    // Stays the same for the life of the device, unlike its index; -1 until attach has opened it.
    SDL_JoystickID id = -1;

    ~Impl() {
        if (!joystick) return;
        SDL_JoystickClose(joystick);
        // The device index moves as others come and go: look it up by id.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                // Detaching shifts the indices of the devices behind it, so the loop must not go
                // on.
                break;
            }
        }
    }
};

std::unique_ptr<VirtualJoystick> VirtualJoystick::attach(Joystick::Kind kind, int axes, int buttons,
                                                         int hats) {
    auto impl = std::make_unique<Impl>();
    if (!impl->subsystem.ok()) return nullptr;
    const SDL_JoystickType type =
        kind == Joystick::Kind::Gamepad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    const int index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
    if (index < 0) return nullptr;
    impl->joystick = SDL_JoystickOpen(index);
    if (!impl->joystick) {
        // Impl's destructor does nothing without an open handle, so the device has to be detached
        // here.
        SDL_JoystickDetachVirtual(index);
        return nullptr;
    }
    impl->id = SDL_JoystickInstanceID(impl->joystick);
    return std::unique_ptr<VirtualJoystick>(new VirtualJoystick(std::move(impl)));
}

VirtualJoystick::VirtualJoystick(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

VirtualJoystick::~VirtualJoystick() = default;

void VirtualJoystick::setAxis(int axis, int16_t value) {
    SDL_JoystickSetVirtualAxis(impl_->joystick, axis, value);
}

void VirtualJoystick::setButton(int button, bool pressed) {
    SDL_JoystickSetVirtualButton(impl_->joystick, button, pressed ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualJoystick::setHat(int hat, Hat direction) {
    // In the order of the Hat enumerators, whose values are the indices: Right is 3 and picks
    // SDL_HAT_RIGHT. A change to the enum needs the same change here.
    static constexpr Uint8 kHats[] = {SDL_HAT_CENTERED, SDL_HAT_UP,   SDL_HAT_RIGHTUP,
                                      SDL_HAT_RIGHT,    SDL_HAT_RIGHTDOWN, SDL_HAT_DOWN,
                                      SDL_HAT_LEFTDOWN, SDL_HAT_LEFT, SDL_HAT_LEFTUP};
    SDL_JoystickSetVirtualHat(impl_->joystick, hat, kHats[static_cast<int>(direction)]);
}

}  // namespace host
