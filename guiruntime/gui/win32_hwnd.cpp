/*
 * Turns native key and pointer input into runtime records, filtered by the gadget's event mask.
 * keyInput() first goes through hotKeyInput(), which tracks the modifier keys and may take the
 * key, and only then makes records. pointerInput() scales the position to the logical size, deals
 * with buttons and wheel, and then works out enter, leave and move. The gadget under the pointer
 * and the modifiers are shared by all bindings, so input to one gadget affects what the next one
 * reports.
 */
#include "guiruntime/gui/win32_hwnd.h"

#include "guiruntime/event/event_commands.h"
#include "guiruntime/event/event_filter.h"
#include "guiruntime/event/event_source.h"
#include "hostlayer/input/key_codes.h"

namespace kev = kr_event;

namespace {

// The gadget under the pointer, for enter and leave records.
Win32Hwnd* mouseOver = nullptr;
// Stored as a handle, so that a leave record need not go through the old gadget's source pointer.
int32_t mouseOverSource = 0;

// 1 Shift, 2 Control, 4 Alt, from the keys' own downs and ups.
int32_t modifiers = 0;

// Records are gathered first and posted last: posting may run the program,
// which may free the gadget.
struct Records {
    // The fullest cases add three records: down, special and plain character for a key, or leave,
    // enter and move for the pointer. A case that adds more than four needs a longer list.
    KREvent list[4];
    int count = 0;
    void add(int32_t id, int32_t data, int32_t x, int32_t y, int32_t z, int32_t source) {
        list[count++] = KREvent{id, data, x, y, z, source};
    }
    void post() const {
        for (int i = 0; i < count; ++i) postEvent(list[i]);
    }
};

}  // namespace

int32_t specialKeyCharacter(int32_t keyCode) {
    switch (keyCode) {
        case 0xC8: return 0xF700;  // up
        case 0xD0: return 0xF701;  // down
        case 0xCB: return 0xF702;  // left
        case 0xCD: return 0xF703;  // right
        case 0x57: return 0xF704 + 10;  // F11
        case 0x58: return 0xF704 + 11;  // F12
        case 0xD2: return 0xF727;  // insert
        case 0xD3: return 0xF728;  // delete
        case 0xC7: return 0xF729;  // home
        case 0xCF: return 0xF72B;  // end
        case 0xC9: return 0xF72C;  // page up
        case 0xD1: return 0xF72D;  // page down
        default: break;
    }
    // F3 has key 0x3D and gives 0xF704 + 2 = 0xF706. F11 and F12 lie outside this run of key
    // numbers, hence their own cases above.
    if (keyCode >= 0x3B && keyCode <= 0x44) return 0xF704 + (keyCode - 0x3B);  // F1 to F10
    return 0;
}

Win32Hwnd::~Win32Hwnd() {
    // Otherwise a new gadget at the same address would pass for the one already under the pointer
    // and get no enter record.
    if (mouseOver == this) mouseOver = nullptr;
}

void Win32Hwnd::setEventMask(int32_t mask, KREventSource* source) {
    eventMask_ = mask;
    source_ = source;
}

void Win32Hwnd::setLogicalSize(int32_t width, int32_t height) {
    logicalWidth_ = width;
    logicalHeight_ = height;
}

void Win32Hwnd::setPointer(int32_t shape) {
    pointerShape_ = shape < 0 ? 0 : shape > 6 ? 6 : shape;
}

// The reverse of the scaling in pointerInput(): with a logical width of 400 and a client width of
// 800, x 100 becomes 200. Without a logical size the point stays as it is.
void Win32Hwnd::clientPoint(int32_t* x, int32_t* y, int32_t clientWidth, int32_t clientHeight) const {
    if (!logicalWidth_ || !logicalHeight_) return;
    *x = static_cast<int32_t>(int64_t{clientWidth} * *x / logicalWidth_);
    *y = static_cast<int32_t>(int64_t{clientHeight} * *y / logicalHeight_);
}

bool Win32Hwnd::hotKeyInput(const host::gui::KeyInput& key) {
    // A repeat counts as key 0, so holding a key down fires its hot key once.
    const int32_t raw = key.repeat ? 0 : key.keyCode;
    if (const int32_t bit = host::modifierBit(key.keyCode)) {
        modifiers = key.down ? (modifiers | bit) : (modifiers & ~bit);
        // Not taken: a modifier key still goes on to make its ordinary records.
        return false;
    }
    return key.down && raw != 0 && checkHotKey(raw, modifiers);
}

bool Win32Hwnd::keyInput(const host::gui::KeyInput& key) {
    const int32_t raw = key.repeat ? 0 : key.keyCode;
    if (hotKeyInput(key)) return true;
    if (!(eventMask_ & kKeysAndButtons)) return false;
    const int32_t source = handleOf(source_);
    Records records;
    if (key.down) {
        // A held key repeats its characters but not its down record, because only raw is zeroed
        // for repeats.
        if (raw != 0) records.add(kev::kKeyDown, raw, 0, 0, 0, source);
        if (const int32_t special = specialKeyCharacter(key.keyCode)) records.add(kev::kKeyChar, special, 0, 0, 0, source);
        if (key.character) records.add(kev::kKeyChar, key.character, 0, 0, 0, source);
    } else if (raw != 0) {
        records.add(kev::kKeyUp, raw, 0, 0, 0, source);
    }
    records.post();
    return true;
}

void Win32Hwnd::pointerInput(const host::gui::PointerInput& p, int32_t clientWidth, int32_t clientHeight) {
    using host::gui::PointerInput;
    const int32_t source = handleOf(source_);
    int32_t x = p.x, y = p.y;
    if (logicalWidth_ && logicalHeight_ && clientWidth > 0 && clientHeight > 0) {
        x = logicalWidth_ * x / clientWidth;
        y = logicalHeight_ * y / clientHeight;
    }
    Records records;
    const bool button = p.kind == PointerInput::Press || p.kind == PointerInput::Release;
    if (button || p.kind == PointerInput::Wheel) {
        if (!(eventMask_ & kKeysAndButtons)) return;
        // A button record carries where the pointer is, whether or not its
        // moves are recorded.
        if (button) mouseX = x, mouseY = y;
        // Windows reports 120 per wheel notch, so 240 gives 2 and -120 gives -1.
        if (p.kind == PointerInput::Wheel) records.add(kev::kMouseWheel, p.wheelDelta / 120, 0, 0, 0, source);
        else records.add(p.kind == PointerInput::Press ? kev::kMouseDown : kev::kMouseUp, p.button, x, y, modifiers,
                         source);
        records.post();
        return;
    }
    if (!(eventMask_ & kMoves)) {
        mouseX = x, mouseY = y;
        return;
    }
    if (p.kind == PointerInput::Leave) {
        if (mouseOver) records.add(kev::kMouseLeave, 0, 0, 0, 0, mouseOverSource);
        mouseOver = nullptr;
        records.post();
        return;
    }
    if (mouseOver != this) {
        if (mouseOver) records.add(kev::kMouseLeave, 0, 0, 0, 0, mouseOverSource);
        mouseOver = this;
        mouseOverSource = source;
        records.add(kev::kMouseEnter, 0, x, y, 0, source);
    }
    // Enter and button actions can report an unchanged position; the comparison keeps them from
    // adding a move.
    if (x != mouseX || y != mouseY) records.add(kev::kMouseMove, 0, x, y, 0, source);
    mouseX = x, mouseY = y;
    records.post();
}
