#pragma once
// The binding of a native gadget to its runtime object: turns the keys and
// pointer actions that the native side reports into records emitted in the
// gadget's name, by the gadget's event mask.
#include <cstdint>

#include "hostlayer/gui/native_gadgets.h"

class KREventSource;

class Win32Hwnd {
public:
    enum Mask { kKeysAndButtons = 0x100, kMoves = 0x200 };

    ~Win32Hwnd();

    void setEventMask(int32_t mask, KREventSource* source);
    // With both set, pointer positions are scaled from the client size to it.
    void setLogicalSize(int32_t width, int32_t height);

    // True when the key was taken (a hot key or a record).
    bool keyInput(const host::gui::KeyInput& key);
    // A key on its way to a control: keeps the modifiers and fires hot keys;
    // true when a hot key took it.
    bool hotKeyInput(const host::gui::KeyInput& key);
    // `clientWidth`, `clientHeight` scale positions to the logical size.
    void pointerInput(const host::gui::PointerInput& pointer, int32_t clientWidth, int32_t clientHeight);

    // 0 hidden, 1 the default arrow, 2 busy, 3 west-east, 4 north-south,
    // 5 north-west to south-east, 6 cross hairs; others are clamped.
    void setPointer(int32_t shape);
    int32_t pointer() const { return pointerShape_; }
    // A point in logical units as a point of the client area.
    void clientPoint(int32_t* x, int32_t* y, int32_t clientWidth, int32_t clientHeight) const;

    int32_t mouseX = 0, mouseY = 0;

private:
    int32_t pointerShape_ = 1;
    int32_t eventMask_ = 0;
    KREventSource* source_ = nullptr;
    int32_t logicalWidth_ = 0, logicalHeight_ = 0;
};

// The character that a special key (cursor, function and editing keys) types,
// by its key number; 0 for the others.
int32_t specialKeyCharacter(int32_t keyCode);
