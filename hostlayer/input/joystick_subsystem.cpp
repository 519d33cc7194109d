#include "hostlayer/input/joystick_subsystem.h"

#include <SDL.h>

#include "hostlayer/base/session_bus.h"

namespace host {

JoystickSubsystem::JoystickSubsystem() {
    // The joystick subsystem starts SDL's events too; Ctrl+C and SIGTERM keep
    // their usual effect on the process instead of becoming quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Controllers are read whether or not our window has the focus (it is
    // hidden until a graphics mode opens); otherwise SDL drops their input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    {
        UnreachableSessionBusScope busScope;
        ok_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    }
    // Controllers are polled when the program reads them, not through events.
    if (ok_) SDL_JoystickEventState(SDL_IGNORE);
}

JoystickSubsystem::~JoystickSubsystem() {
    if (ok_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace host
