#include "hostlayer/video/window_pointer.h"

#include <SDL.h>

namespace host {

void warpPointer(uint32_t windowId, int x, int y) {
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) SDL_WarpMouseInWindow(window, x, y);
}

void showPointer(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace host
