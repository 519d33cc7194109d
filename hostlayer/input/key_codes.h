#pragma once
// Key and button numbers of the runtime. Keys are keyboard scan codes of the
// PC set 1 (1 to 255), with 0x80 added for the extended keys (cursor block,
// right Control and Alt, keypad Enter and divide, ...). Mouse buttons are
// 1 left, 2 right, 3 middle.

namespace host {

// The key number of a position-based scancode of the window system (the USB
// keyboard usage numbers); 0 for keys that have none.
int keyCodeFromScancode(int scancode);

// The key number of an X key code (evdev numbering plus 8); 0 for keys that
// have none.
int keyCodeFromXKeycode(int keycode);

// The mouse button number of a window-system button (1 left, 2 middle,
// 3 right); 0 for the others.
int mouseButtonFromWindowButton(int button);

// The modifier that a key is: 1 Shift, 2 Control, 4 Alt (either of each
// pair); 0 for the other keys.
int modifierBit(int key);

}  // namespace host
