#pragma once
// Pointer buttons as the gadgets number them: 1 left, 2 right, 3 middle.
#include <gtk/gtk.h>

namespace host::gui {

inline int buttonOf(guint button) {
    switch (button) {
        case 1: return 1;
        case 2: return 3;
        case 3: return 2;
        default: return 0;
    }
}

// After a press or release of `button`: another button is still down.
inline bool buttonsHeldBesides(guint state, guint button) {
    guint mask = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK;
    if (button >= 1 && button <= 3) mask &= ~(GDK_BUTTON1_MASK << (button - 1));
    return (state & mask) != 0;
}

}  // namespace host::gui
