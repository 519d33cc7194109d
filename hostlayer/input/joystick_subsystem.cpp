#include "hostlayer/input/joystick_subsystem.h"

#include <SDL.h>

namespace host {

JoystickSubsystem::JoystickSubsystem() {
    ok_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    // Controllers are polled when the program reads them, not through events.
    if (ok_) SDL_JoystickEventState(SDL_IGNORE);
}

JoystickSubsystem::~JoystickSubsystem() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace host
