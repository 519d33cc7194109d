// Key numbers from the window system's scancodes, mouse buttons, and the
// characters keys type.
#include <gtest/gtest.h>

#include <map>

#include "hostlayer/input/key_codes.h"
#include "runtime/platform/input/gxinput.h"

namespace {

// Scancodes are the USB keyboard usage numbers.
TEST(KeyCodes, ScancodesGiveSetOneCodesWithExtendedFlag) {
    // Codes are set-one scancodes with 0x80 added for an extended key: left Ctrl is 0x1D, right
    // Ctrl 0x1D + 0x80 = 0x9D. The name only labels a failure.
    struct Case {
        int scancode;
        int code;
        const char* key;
    };
    // Several pairs differ in that flag alone and would merge without it: Return 0x1C and KP Enter
    // 0x9C, NumLock 0x45 and Pause 0xC5.
    const Case cases[] = {
        {4, 0x1E, "A"},          {29, 0x2C, "Z"},          {30, 0x02, "1"},
        {39, 0x0B, "0"},         {40, 0x1C, "Return"},     {41, 0x01, "Escape"},
        {44, 0x39, "Space"},     {58, 0x3B, "F1"},         {69, 0x58, "F12"},
        {225, 0x2A, "LShift"},   {229, 0x36, "RShift"},    {224, 0x1D, "LCtrl"},
        {228, 0x9D, "RCtrl"},    {226, 0x38, "LAlt"},      {230, 0xB8, "RAlt"},
        {82, 0xC8, "Up"},        {81, 0xD0, "Down"},       {80, 0xCB, "Left"},
        {79, 0xCD, "Right"},     {74, 0xC7, "Home"},       {77, 0xCF, "End"},
        {73, 0xD2, "Insert"},    {76, 0xD3, "Delete"},     {75, 0xC9, "PageUp"},
        {78, 0xD1, "PageDown"},  {88, 0x9C, "KP Enter"},   {84, 0xB5, "KP /"},
        {85, 0x37, "KP *"},      {95, 0x47, "KP 7"},       {99, 0x53, "KP ."},
        {70, 0xB7, "PrintScr"},  {72, 0xC5, "Pause"},      {83, 0x45, "NumLock"},
        {227, 0xDB, "LGui"},     {101, 0xDD, "Menu"},      {100, 0x56, "ISO \\"},
    };
    for (const Case& c : cases) EXPECT_EQ(host::keyCodeFromScancode(c.scancode), c.code) << c.key;
}

// 0 means no key. Scancodes 0, 116, 300 and 511 lie inside the range that the next test walks but
// have no key; 512, -1 and 100000 lie outside it and must give 0 too.
TEST(KeyCodes, UnknownAndOutOfRangeScancodesGiveNoKey) {
    for (int scancode : {0, 116 /* Execute */, 300, 511, 512, -1, 100000})
        EXPECT_EQ(host::keyCodeFromScancode(scancode), 0) << scancode;
}

TEST(KeyCodes, EveryKeyNumberFitsTheTablesAndHasOneScancode) {
    // Keys that share a number: the same position on different keyboards, or
    // the same function reported two ways.
    const std::multimap<int, int> aliases = {{0x2B, 49}, {0x2B, 50}, {0xA0, 127}, {0xA0, 262},
                                             {0xB2, 264}, {0xB2, 269}};
    // Holds the first scancode found for each key number. A second one makes emplace fail and
    // leaves the first in place, so the message can name both.
    std::map<int, int> seen;
    for (int scancode = 0; scancode < 512; ++scancode) {
        const int code = host::keyCodeFromScancode(scancode);
        // Several scancodes have no key, so 0 must be skipped before the range and uniqueness
        // checks.
        if (code == 0) continue;
        EXPECT_GE(code, 1);
        EXPECT_LE(code, 255);
        if (aliases.count(code)) continue;
        EXPECT_TRUE(seen.emplace(code, scancode).second)
            << "code " << code << " for scancodes " << seen[code] << " and " << scancode;
    }
}

// The window system numbers the middle button 2 and the right one 3; the program's numbers are the
// other way round, so the two swap. Button 4 has no number and gives 0.
TEST(KeyCodes, MouseButtonsAreLeftRightMiddle) {
    EXPECT_EQ(host::mouseButtonFromWindowButton(1), 1);  // left
    EXPECT_EQ(host::mouseButtonFromWindowButton(3), 2);  // right
    EXPECT_EQ(host::mouseButtonFromWindowButton(2), 3);  // middle
    EXPECT_EQ(host::mouseButtonFromWindowButton(4), 0);
    EXPECT_EQ(host::mouseButtonFromWindowButton(0), 0);
}

TEST(KeyCharacters, UsLayoutWithModifiersHeld) {
    enum : int { kNone = 0, kShift = 0x2A, kRShift = 0x36, kCtrl = 0x1D, kRCtrl = 0x9D, kAlt = 0x38 };
    struct Case {
        int modifier, modifier2, key, character;
    };
    // Ctrl with a letter gives its place in the alphabet, A as 1 and Z as 26, and turns Return
    // from 13 into 10. Ctrl and Alt together with A type nothing.
    const Case cases[] = {
        {kNone, kNone, 0x1E, 'a'},   {kShift, kNone, 0x1E, 'A'},  {kRShift, kNone, 0x03, '@'},
        {kNone, kNone, 0x02, '1'},   {kShift, kNone, 0x02, '!'},  {kCtrl, kNone, 0x1E, 1},
        {kRCtrl, kNone, 0x2C, 26},   {kAlt, kNone, 0x1E, 'a'},    {kCtrl, kAlt, 0x1E, 0},
        {kNone, kNone, 0x1C, 13},    {kNone, kNone, 0x9C, 13},    {kCtrl, kNone, 0x1C, 10},
        {kNone, kNone, 0x0E, 8},     {kNone, kNone, 0x01, 27},    {kNone, kNone, 0x39, ' '},
        {kNone, kNone, 0x0F, 9},     {kShift, kNone, 0x35, '?'},  {kNone, kNone, 0xB5, '/'},
        {kNone, kNone, 0x37, '*'},   {kNone, kNone, 0x4E, '+'},   {kNone, kNone, 0x29, '`'},
        {kShift, kNone, 0x28, '"'},  {kNone, kNone, 0x3B, 0},     {kNone, kNone, 0x2A, 0},
        {kNone, kNone, 0xC8, 28},    {kNone, kNone, 0xD0, 29},    {kNone, kNone, 0xCD, 30},
        {kNone, kNone, 0xCB, 31},    {kNone, kNone, 0xC7, 1},     {kNone, kNone, 0xCF, 2},
        {kNone, kNone, 0xD2, 3},     {kNone, kNone, 0xD3, 4},     {kNone, kNone, 0xC9, 5},
        {kShift, kNone, 0xD1, 6},    {kNone, kNone, 0, 0},        {kNone, kNone, -1, 0},
        {kNone, kNone, 256, 0},
        // Extended keys that type nothing although their low bits match a letter's
        // or the keypad's: Mute, Volume Up, Print Screen, right Alt, the left GUI key.
        {kNone, kNone, 0xA0, 0},     {kNone, kNone, 0xB0, 0},     {kNone, kNone, 0xB7, 0},
        {kNone, kNone, 0xB8, 0},     {kShift, kNone, 0xDB, 0},
    };
    for (const Case& c : cases) {
        // The modifiers are never released, so each row needs its own input object; otherwise a
        // Shift held in one row would change the next.
        gxInput input(nullptr, {});
        // kNone is 0 and presses nothing. toAscii takes modifiers from the keys held at the call;
        // the key asked about is not pressed.
        if (c.modifier) input.wmKeyDown(c.modifier);
        if (c.modifier2) input.wmKeyDown(c.modifier2);
        EXPECT_EQ(input.toAscii(c.key), c.character)
            << "key " << c.key << " with " << c.modifier << "+" << c.modifier2;
    }
}

}  // namespace
