/*
 * Each push function fills a zeroed SDL event with its kind, the current tick count and the target
 * window, then hands it to one shared helper that queues it. A key first has to be traced back
 * from its key number to an SDL scan code, so an unknown key never reaches the queue. The
 * expectation flag stands apart: it is one atomic value that the push functions neither read nor
 * change.
 */
#include "hostlayer/input/synthetic_input.h"

#include <SDL.h>

#include <atomic>

#include "hostlayer/input/key_codes.h"

namespace host::synthetic {
namespace {

// Runs keyCodeFromScancode backwards by trying each scan code in turn; when several give the same
// key number, the lowest wins. Key number 0 matches nothing.
SDL_Scancode scancodeOf(int keyCode) {
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        if (keyCode != 0 && keyCodeFromScancode(s) == keyCode) return static_cast<SDL_Scancode>(s);
    return SDL_SCANCODE_UNKNOWN;
}

bool push(SDL_Event& e) {
    // SDL returns 1 when the event is queued, 0 when an event filter drops it and a negative value
    // on failure. It copies the event, so the callers' locals may go out of scope.
    return SDL_PushEvent(&e) == 1;
}

std::atomic<bool> expected{false};

}  // namespace

void expectPosts(bool expect) {
    expected = expect;
}

bool postsExpected() {
    return expected;
}

bool pushKey(uint32_t windowId, int keyCode, bool down, bool repeat) {
    const SDL_Scancode scancode = scancodeOf(keyCode);
    if (scancode == SDL_SCANCODE_UNKNOWN) return false;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.timestamp = SDL_GetTicks();
    e.key.windowID = windowId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    return push(e);
}

bool pushText(uint32_t windowId, const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.timestamp = SDL_GetTicks();
    e.text.windowID = windowId;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return push(e);
}

bool pushMouseMove(uint32_t windowId, int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.timestamp = SDL_GetTicks();
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
    return push(e);
}

bool pushMouseButton(uint32_t windowId, int button, bool down) {
    // Slot 0 is filler so that the button number is the index. The table is needed because the
    // numbering differs: button 2 is the right one here, but SDL's number 2 is the middle one.
    static const Uint8 kButtons[] = {0, SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    if (button < 1 || button > 3) return false;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.timestamp = SDL_GetTicks();
    e.button.windowID = windowId;
    e.button.button = kButtons[button];
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    return push(e);
}

bool pushMouseWheel(uint32_t windowId, int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.timestamp = SDL_GetTicks();
    e.wheel.windowID = windowId;
    e.wheel.y = notches;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return push(e);
}

bool pushFocus(uint32_t windowId, bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.timestamp = SDL_GetTicks();
    e.window.windowID = windowId;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return push(e);
}

}  // namespace host::synthetic
