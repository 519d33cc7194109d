#include "hostlayer/input/us_layout.h"

namespace host {
namespace {

// What one key types: plain, with Shift, with Control, with Control and Shift.
struct KeyCharacters {
    unsigned char plain, shifted, control, controlShifted;
};

// Indexed by scan code. Keys of the numeric keypad other than *, - and +
// type nothing: without Num Lock taken into account their scan codes stand
// for the cursor keys.
constexpr KeyCharacters kUsLayout[128] = {
    /*00*/ {}, {27, 27, 27, 27}, {'1', '!', 0, 0}, {'2', '@', 0, 0},
    /*04*/ {'3', '#', 0, 0}, {'4', '$', 0, 0}, {'5', '%', 0, 0}, {'6', '^', 0, 30},
    /*08*/ {'7', '&', 0, 0}, {'8', '*', 0, 0}, {'9', '(', 0, 0}, {'0', ')', 0, 0},
    /*0C*/ {'-', '_', 0, 31}, {'=', '+', 0, 0}, {8, 8, 127, 0}, {9, 9, 0, 0},
    /*10*/ {'q', 'Q', 17, 17}, {'w', 'W', 23, 23}, {'e', 'E', 5, 5}, {'r', 'R', 18, 18},
    /*14*/ {'t', 'T', 20, 20}, {'y', 'Y', 25, 25}, {'u', 'U', 21, 21}, {'i', 'I', 9, 9},
    /*18*/ {'o', 'O', 15, 15}, {'p', 'P', 16, 16}, {'[', '{', 27, 0}, {']', '}', 29, 0},
    /*1C*/ {13, 13, 10, 0}, {}, {'a', 'A', 1, 1}, {'s', 'S', 19, 19},
    /*20*/ {'d', 'D', 4, 4}, {'f', 'F', 6, 6}, {'g', 'G', 7, 7}, {'h', 'H', 8, 8},
    /*24*/ {'j', 'J', 10, 10}, {'k', 'K', 11, 11}, {'l', 'L', 12, 12}, {';', ':', 0, 0},
    /*28*/ {'\'', '"', 0, 0}, {'`', '~', 0, 0}, {}, {'\\', '|', 28, 0},
    /*2C*/ {'z', 'Z', 26, 26}, {'x', 'X', 24, 24}, {'c', 'C', 3, 3}, {'v', 'V', 22, 22},
    /*30*/ {'b', 'B', 2, 2}, {'n', 'N', 14, 14}, {'m', 'M', 13, 13}, {',', '<', 0, 0},
    /*34*/ {'.', '>', 0, 0}, {'/', '?', 0, 0}, {}, {'*', '*', 0, 0},
    /*38*/ {}, {' ', ' ', ' ', ' '}, {}, {},
    /*3C*/ {}, {}, {}, {},
    /*40*/ {}, {}, {}, {},
    /*44*/ {}, {}, {}, {},
    /*48*/ {}, {}, {'-', '-', 0, 0}, {},
    /*4C*/ {}, {}, {'+', '+', 0, 0}, {},
    /*50*/ {}, {}, {}, {},
    /*54*/ {}, {}, {'\\', '|', 28, 0}, {},
};

}  // namespace

int usLayoutCharacter(int scanCode, bool shift, bool control, bool alt) {
    if (scanCode < 0 || scanCode >= 128) return 0;
    if (control && alt) return 0;
    const KeyCharacters& k = kUsLayout[scanCode];
    if (control) return shift ? k.controlShifted : k.control;
    return shift ? k.shifted : k.plain;
}

}  // namespace host
