/*
 * Splits a group's client area among two or four panels. A change of the client size or of the
 * split values leads to layoutChildren, which fetches each panel, created on first use, and sets
 * its shape; this replaces the mode-based layout of ordinary groups.
 */
#include "guiruntime/gui/group_gadgets.h"

#include "guiruntime/gui/gui_driver.h"

// ---- Splitter ----

KRPanel* KRSplitter::newPanel() {
    return guiDriver()->createPanel(this, 0);
}

KRPanel* KRSplitter::panel(int index) {
    if (!panels[index]) {
        panels[index] = newPanel();
        panels[index]->setVisible(true);
    }
    return panels[index];
}

void KRSplitter::layoutChildren() {
    const int32_t cw = clientWidth, ch = clientHeight;
    switch (style & 3) {
        case 1:
            // With a client width of 200, a = 80 and c = 4, the left panel is 80 wide and the
            // right one starts at 84 and is 116 wide.
            panel(0)->setShape(0, 0, a, ch);
            panel(1)->setShape(a + c, 0, cw - a - c, ch);
            break;
        case 2:
            panel(0)->setShape(0, 0, cw, b);
            panel(1)->setShape(0, b + d, cw, ch - b - d);
            break;
        case 3:
            panel(0)->setShape(0, 0, a, b);
            panel(1)->setShape(a + c, 0, cw - a - c, b);
            panel(2)->setShape(0, b + d, a, ch - b - d);
            panel(3)->setShape(a + c, b + d, cw - a - c, ch - b - d);
            break;
        default:
            break;
    }
}

void KRSplitter::setSplit(int32_t na, int32_t nb, int32_t nc, int32_t nd) {
    a = na, b = nb, c = nc, d = nd;
    // Called directly because a new split leaves the client size alone, and setShape lays out only
    // when that changes.
    layoutChildren();
}
