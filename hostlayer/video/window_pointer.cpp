/*
 * Forwards pointer changes to SDL; the window is looked up by id at each warp, so no window
 * pointer is held between calls.
 */
#include "hostlayer/video/window_pointer.h"

#include <SDL.h>

namespace host {

void warpPointer(uint32_t windowId, int x, int y) {
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_WarpMouseInWindow(window, x, y);
}

void showPointer(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool setRelativePointer(bool on) {
    return SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0;
}

}  // namespace host
