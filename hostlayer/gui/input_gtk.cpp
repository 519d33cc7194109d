/*
 * Translates GDK key, button, motion, crossing and scroll events into KeyInput and PointerInput,
 * and sets a window's cursor by name. Key translation depends on process-wide state: the set of
 * codes held down, and the last event with its answer, which keeps one event from being entered in
 * that set twice. Pointer translation keeps no state and returns false for events that carry
 * nothing to report.
 */
#include "hostlayer/gui/input_gtk.h"

#include <bitset>
#include <string_view>

#include "hostlayer/base/windows1252.h"
#include "hostlayer/input/key_codes.h"

namespace host::gui {

namespace {

// Keys held down, to tell a repeat from a new press.
std::bitset<256> heldKeys;

// Buttons as the gadgets number them: 1 left, 2 right, 3 middle.
int buttonOf(guint button) {
    // GDK has the middle button as 2 and the right as 3, the gadgets the other way round. Further
    // buttons give 0, which pointerInputOf turns away.
    switch (button) {
        case 1: return 1;
        case 2: return 3;
        case 3: return 2;
        default: return 0;
    }
}

// After a press or release of `button`: another button is still down.
bool buttonsHeldBesides(guint state, guint button) {
    guint mask = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK;
    // The state of an event is the one just before it: a press lacks its own button's bit, a
    // release still has it. Leaving that bit out makes both read alike. Releasing the left button
    // with the right one down leaves GDK_BUTTON3_MASK, so the answer is true.
    if (button >= 1 && button <= 3) mask &= ~(GDK_BUTTON1_MASK << (button - 1));
    return (state & mask) != 0;
}

// The key of an event not seen before.
KeyInput freshKeyInputOf(const GdkEventKey* event) {
    KeyInput key;
    key.down = event->type == GDK_KEY_PRESS;
    key.keyCode = keyCodeFromXKeycode(event->hardware_keycode);
    if (key.keyCode > 0 && key.keyCode < 256) {
        // Tested before the set below: a press finding its bit already set is a repeat, and a
        // release clears the bit. The range check keeps the index inside the bitset, whose test
        // and set throw beyond it.
        key.repeat = key.down && heldKeys.test(key.keyCode);
        heldKeys.set(key.keyCode, key.down);
    }
    if (!key.down) return key;
    const uint32_t unicode = gdk_keyval_to_unicode(event->keyval);
    if (unicode == 0 || unicode == 0x7F) return key;  // Delete has no character
    // Going through unsigned char keeps characters above 127 positive: 0xE9 is 233, not -23.
    key.character = static_cast<unsigned char>(windows1252OfUnicode(unicode, 0));
    // Control with a letter types its control code.
    if ((event->state & GDK_CONTROL_MASK) && ((unicode | 0x20) >= 'a' && (unicode | 0x20) <= 'z'))
        key.character = static_cast<int>(unicode & 0x1F);
    return key;
}

}  // namespace

KeyInput keyInputOf(const GdkEventKey* event) {
    // A key event travels from the window to the widget with the focus, and
    // both may ask: the second asking is not a repeat.
    static struct {
        const GdkEventKey* event = nullptr;
        GdkEventType type = GDK_NOTHING;
        guint32 time = 0;
        guint16 keycode = 0;
        KeyInput key;
    } last;
    // The address alone does not identify an event, as a later one may be allocated in the same
    // place, so type, time and key code are compared too. The stored pointer is only compared,
    // never followed.
    if (event == last.event && event->type == last.type && event->time == last.time &&
        event->hardware_keycode == last.keycode)
        return last.key;
    KeyInput key = freshKeyInputOf(event);
    last = {event, event->type, event->time, event->hardware_keycode, key};
    return key;
}

bool pointerInputOf(const GdkEvent* event, PointerInput* out) {
    // Filled locally, so that *out stays untouched when the answer is false.
    PointerInput p;
    switch (event->type) {
        case GDK_BUTTON_PRESS:
        case GDK_BUTTON_RELEASE: {
            const GdkEventButton& b = event->button;
            p.kind = event->type == GDK_BUTTON_PRESS ? PointerInput::Press : PointerInput::Release;
            p.button = buttonOf(b.button);
            p.buttonsHeld = buttonsHeldBesides(b.state, b.button);
            p.x = static_cast<int>(b.x), p.y = static_cast<int>(b.y);
            if (!p.button) return false;
            break;
        }
        case GDK_MOTION_NOTIFY:
            p.kind = PointerInput::Move;
            p.x = static_cast<int>(event->motion.x), p.y = static_cast<int>(event->motion.y);
            break;
        case GDK_ENTER_NOTIFY:
        case GDK_LEAVE_NOTIFY:
            p.kind = event->type == GDK_ENTER_NOTIFY ? PointerInput::Enter : PointerInput::Leave;
            p.x = static_cast<int>(event->crossing.x), p.y = static_cast<int>(event->crossing.y);
            break;
        case GDK_SCROLL: {
            const GdkEventScroll& s = event->scroll;
            p.kind = PointerInput::Wheel;
            p.x = static_cast<int>(s.x), p.y = static_cast<int>(s.y);
            if (s.direction == GDK_SCROLL_UP) p.wheelDelta = 120;
            else if (s.direction == GDK_SCROLL_DOWN) p.wheelDelta = -120;
            else if (s.direction == GDK_SCROLL_SMOOTH) p.wheelDelta = static_cast<int>(-s.delta_y * 120);
            // Sideways scrolling leaves 0 here, as does a smooth step too small to reach 1 after
            // the cut to int.
            if (!p.wheelDelta) return false;
            break;
        }
        default: return false;
    }
    *out = p;
    return true;
}

void setCursorNamed(GdkWindow* window, const char* name) {
    GdkDisplay* display = gdk_window_get_display(window);
    // A null name gives a null cursor, with which the window shows its parent's. A name the cursor
    // theme lacks also gives null, hence the check before the unref.
    GdkCursor* cursor = !name                             ? nullptr
                        : std::string_view(name) == "none" ? gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR)
                                                           : gdk_cursor_new_from_name(display, name);
    gdk_window_set_cursor(window, cursor);
    // The window holds its own reference, so the one from creation is given up here.
    if (cursor) g_object_unref(cursor);
}

}  // namespace host::gui
