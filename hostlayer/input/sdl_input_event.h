#pragma once
// Turns SDL's keyboard and mouse events into input events. For the event
// pump of hostlayer/video; code outside hostlayer uses input_event.h.
#include <SDL_events.h>

#include <optional>

#include "hostlayer/input/input_event.h"

namespace host {

// None for events that are not input, key repeats, keys without a number and
// buttons other than left, right and middle.
std::optional<InputEvent> inputEventFromSdl(const SDL_Event& event);

}  // namespace host
