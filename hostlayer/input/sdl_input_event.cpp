#include "hostlayer/input/sdl_input_event.h"

#include "hostlayer/input/key_codes.h"

namespace host {
namespace {

constexpr int kWheelNotch = 120;

std::optional<InputEvent> keyEvent(const SDL_KeyboardEvent& key, InputEvent::Kind kind) {
    // A held key gives one press, not one per auto-repeat.
    if (kind == InputEvent::Kind::KeyDown && key.repeat) return std::nullopt;
    const int code = keyCodeFromScancode(key.keysym.scancode);
    if (code == 0) return std::nullopt;
    return InputEvent{kind, code, 0, 0, 0, key.windowID};
}

std::optional<InputEvent> buttonEvent(const SDL_MouseButtonEvent& button, InputEvent::Kind kind) {
    const int code = mouseButtonFromWindowButton(button.button);
    if (code == 0) return std::nullopt;
    return InputEvent{kind, code, button.x, button.y, 0, button.windowID};
}

}  // namespace

std::optional<InputEvent> inputEventFromSdl(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN: return keyEvent(event.key, InputEvent::Kind::KeyDown);
    case SDL_KEYUP: return keyEvent(event.key, InputEvent::Kind::KeyUp);
    case SDL_MOUSEMOTION:
        return InputEvent{InputEvent::Kind::MouseMove, 0, event.motion.x, event.motion.y, 0,
                          event.motion.windowID};
    case SDL_MOUSEBUTTONDOWN: return buttonEvent(event.button, InputEvent::Kind::MouseDown);
    case SDL_MOUSEBUTTONUP: return buttonEvent(event.button, InputEvent::Kind::MouseUp);
    case SDL_MOUSEWHEEL: {
        int notches = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches == 0) return std::nullopt;
        return InputEvent{InputEvent::Kind::MouseWheel, 0, 0, 0, notches * kWheelNotch,
                          event.wheel.windowID};
    }
    default: return std::nullopt;
    }
}

}  // namespace host
