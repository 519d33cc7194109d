/*
 * Keeps gadget shapes in step with their groups. Setting a group's shape refreshes its client
 * area, and a changed size makes each child compute a new shape from its layout modes and the
 * basis captured earlier, which continues down through nested groups. Children sit in the group's
 * list as plain pointers that their constructor adds and their destructor removes.
 */
#include "guiruntime/gui/krgadget.h"

#include <algorithm>

#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/font/krfont.h"
#include "guiruntime/gui/gadget_items.h"
#include "guiruntime/gui/krcontrols.h"
#include "guiruntime/string/krstring.h"

KRGadget::KRGadget(KRGroup* g, int32_t s) : group(g), style(s), text(adopted(KRString::empty())) {
    if (group) group->addChild(this);
    captureLayoutBasis();
}

KRGadget::~KRGadget() {
    if (group) {
        auto& list = group->children;
        // Finding no entry is harmless here, so a gadget already taken out by removeChild can
        // still be destroyed.
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void KRGadget::setIconStrip(KRIconStrip* strip) {
    iconStrip = retained(strip);
}

void KRGadget::setFont(KRFont* f) {
    font = retained(f);
}

void KRGadget::setText(KRString* t) {
    text = retained(t);
}

void KRGadget::setShape(int32_t nx, int32_t ny, int32_t w, int32_t h) {
    x = nx, y = ny, width = w, height = h;
}

void KRGadget::setVisible(bool on) {
    visible = on;
}

void KRGadget::setEnabled(bool on) {
    enabled = on;
}

void KRGadget::captureLayoutBasis() {
    basis = {x, y, width, height};
    if (!group) return;
    // The minimum of 1 keeps layoutAxis from dividing by zero while the group has no client area.
    basisParentWidth = std::max(group->clientWidth, 1);
    basisParentHeight = std::max(group->clientHeight, 1);
}

void KRGadget::setLayoutModes(int32_t left, int32_t right, int32_t top, int32_t bottom) {
    leftMode = left, rightMode = right, topMode = top, bottomMode = bottom;
    captureLayoutBasis();
}

namespace {

// One axis of the layout rule: the new near and far edges of a span that was
// [b, b + size) in a group `basisSize` large, now that the group is `size`.
void layoutAxis(int32_t nearMode, int32_t farMode, int32_t b, int32_t bSize, int32_t basisParent, int32_t parent,
                int32_t* nearEdge, int32_t* farEdge) {
    // Mode 0 leaves an edge free, 1 keeps its distance to the same side of the group, and 2 scales
    // it. With both free, the size stays and the centre scales: a span at 40 of size 20, in a
    // group grown from 100 to 200, has its centre moved from 50 to 100 and lies at 90 to 110.
    if (nearMode == 0 && farMode == 0) {
        const int32_t half = bSize / 2;
        *nearEdge = (b + half) * parent / basisParent - half;
        *farEdge = *nearEdge + bSize;
        return;
    }
    if (nearMode == 1) *nearEdge = b;
    if (nearMode == 2) *nearEdge = b * parent / basisParent;
    // In the same example this edge goes from 60 to 160, still 40 short of the group's end.
    if (farMode == 1) *farEdge = b + bSize + parent - basisParent;
    if (farMode == 2) *farEdge = (b + bSize) * parent / basisParent;
    // A free edge follows the other one at the old size, so this has to come after the fixed and
    // scaled edges are known.
    if (nearMode == 0) *nearEdge = *farEdge - bSize;
    if (farMode == 0) *farEdge = *nearEdge + bSize;
}

}  // namespace

void KRGadget::layout() {
    if (!group) return;
    const int32_t pw = std::max(group->clientWidth, 1);
    const int32_t ph = std::max(group->clientHeight, 1);
    // The edges start from the current shape because layoutAxis leaves an edge untouched for a
    // mode other than 0, 1 or 2.
    int32_t left = x, right = x + width, top = y, bottom = y + height;
    layoutAxis(leftMode, rightMode, basis.x, basis.width, basisParentWidth, pw, &left, &right);
    layoutAxis(topMode, bottomMode, basis.y, basis.height, basisParentHeight, ph, &top, &bottom);
    // The basis is deliberately not captured again: each resize computes from the same start, so
    // rounding does not add up.
    setShape(left, top, right - left, bottom - top);
}

void KRGroup::free() {
    while (!children.empty()) {
        KRGadget* child = children.front();
        // Checked before the release because a child that survived would stay at the front of the
        // list and the loop would not end.
        if (child->refCount > 1) raiseError("Error removing child gadget");
        KRObject::release(child);  // its destructor leaves the list
    }
    KRGadget::free();
}

void KRGroup::setShape(int32_t nx, int32_t ny, int32_t w, int32_t h) {
    KRGadget::setShape(nx, ny, w, h);
    // The old size must be saved before clientRect overwrites it. A move without a size change
    // leaves the children alone.
    const int32_t oldWidth = clientWidth, oldHeight = clientHeight;
    clientRect(&clientX, &clientY, &clientWidth, &clientHeight);
    if (clientWidth != oldWidth || clientHeight != oldHeight) layoutChildren();
}

void KRGroup::layoutChildren() {
    // A child's layout may not change the list, but copy for safety.
    const std::vector<KRGadget*> list = children;
    for (KRGadget* child : list) child->layout();
}

void KRGroup::addChild(KRGadget* child) {
    children.push_back(child);
}

void KRGroup::removeChild(KRGadget* child) {
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) raiseError("Error removing gadget from group");
    children.erase(it);
}

KRWindow::KRWindow(KRGroup* g, int32_t s) : KRGroup(g, s) {
    // The root of the menu tree has id -1 and no parent, so the window holds it.
    menu = adopted(new KRMenu(adopted(KRString::empty()), -1, nullptr));
}

KRWindow* KRWindow::active = nullptr;

KRWindow::~KRWindow() {
    // Keeps the shared pointer from outliving the window it names.
    if (active == this) active = nullptr;
}

void KRWindow::setMinSize(int32_t width, int32_t height) {
    minWidth = width, minHeight = height;
}

void KRWindow::free() {
    // The menu tree is let go before the child gadgets are released.
    menu.reset();
    KRGroup::free();
}
