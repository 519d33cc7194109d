#pragma once
// Characters of the keys of a US keyboard layout.

namespace host {

// The character that the key with scan code `scanCode` (0 to 127, without
// the extended flag) types on a US layout with the given modifiers held;
// 0 when it types none. Alt alone changes nothing; Control gives the control
// characters; Control with Alt types nothing. Caps Lock is not considered.
int usLayoutCharacter(int scanCode, bool shift, bool control, bool alt);

}  // namespace host
