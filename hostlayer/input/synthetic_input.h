#pragma once
// Keyboard, mouse and focus events made up by tests and posted to the window
// system's event queue, as if the user had typed, clicked or switched
// windows. They then take the same path as real events. Safe from any thread
// while a video session is open.
#include <cstdint>

namespace host::synthetic {

// Whether a test posts the events of a program's window while the program
// waits for them. Without a display nothing else brings a window input, and
// a wait for a key or a click ends the program; a test that posts them says
// so first.
void expectPosts(bool expected);
bool postsExpected();

// A key by its key number (key_codes.h); false when no window-system key has
// that number or the queue refuses the event.
bool pushKey(uint32_t windowId, int keyCode, bool down, bool repeat = false);
// Text typed through the keyboard layout, in UTF-8 (at most 31 bytes).
bool pushText(uint32_t windowId, const char* utf8);
// A move to a position in client pixels.
bool pushMouseMove(uint32_t windowId, int x, int y);
// Button 1 left, 2 right, 3 middle.
bool pushMouseButton(uint32_t windowId, int button, bool down);
// Whole wheel notches, positive away from the user.
bool pushMouseWheel(uint32_t windowId, int notches);
bool pushFocus(uint32_t windowId, bool gained);

}  // namespace host::synthetic
