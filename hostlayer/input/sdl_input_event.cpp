/*
 * Translates one SDL event at a time into the runtime's own event, keeping no state between calls.
 * The switch on the event type picks a helper for keys, text and buttons, and builds motion and
 * wheel events in place. An empty result means that the caller has nothing to pass on.
 */
#include "hostlayer/input/sdl_input_event.h"

#include <cstring>

#include "hostlayer/base/windows1252.h"
#include "hostlayer/input/key_codes.h"

namespace host {
namespace {

constexpr int kWheelNotch = 120;

// The desktop's drivers type text through the keyboard layout; the dummy
// driver never does.
bool textFromWindowSystem() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver name is null until SDL's video subsystem is running, so it is tested before the
    // comparisons.
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0 &&
           SDL_IsTextInputActive();
}

std::optional<InputEvent> keyEvent(const SDL_KeyboardEvent& key, InputEvent::Kind kind) {
    // A held key gives one press, not one per auto-repeat.
    if (kind == InputEvent::Kind::KeyDown && key.repeat) return std::nullopt;
    const int code = keyCodeFromScancode(key.keysym.scancode);
    if (code == 0) return std::nullopt;
    // The values follow InputEvent's field order: kind, code, x, y, wheelDelta, windowId. A field
    // inserted among these shifts this and the other initialisers below.
    InputEvent out{kind, code, 0, 0, 0, key.windowID};
    if (kind == InputEvent::Kind::KeyDown) {
        out.textFollows = textFromWindowSystem();
        // code follows the key's position while this follows the layout: on a French keyboard the
        // key in the US Q position gives 'a'.
        const SDL_Keycode letter = SDL_GetKeyFromScancode(key.keysym.scancode);
        if (letter >= 'a' && letter <= 'z') out.layoutLetter = letter;
    }
    return out;
}

// The first character of typed UTF-8 text.
std::optional<InputEvent> textEvent(const SDL_TextInputEvent& text) {
    const std::string typed = utf8ToWindows1252(text.text);
    if (typed.empty()) return std::nullopt;
    // The cast keeps characters above 0x7F positive where char is signed: 0xE9 becomes 233, not
    // -23.
    return InputEvent{InputEvent::Kind::Text, static_cast<unsigned char>(typed[0]), 0, 0, 0, text.windowID};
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
    case SDL_MOUSEMOTION: {
        InputEvent out{InputEvent::Kind::MouseMove, 0, event.motion.x, event.motion.y, 0, event.motion.windowID};
        out.dx = event.motion.xrel;
        out.dy = event.motion.yrel;
        return out;
    }
    case SDL_TEXTINPUT: return textEvent(event.text);
    case SDL_MOUSEBUTTONDOWN: return buttonEvent(event.button, InputEvent::Kind::MouseDown);
    case SDL_MOUSEBUTTONUP: return buttonEvent(event.button, InputEvent::Kind::MouseUp);
    case SDL_MOUSEWHEEL: {
        // Only vertical turns count, so a purely sideways one yields nothing. SDL negates the
        // value when it reports a flipped direction, which is undone here; 2 notches then become
        // 240.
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
