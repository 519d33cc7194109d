/*
 * Implements the groups that hold other gadgets: tab groups, panels and splitters. Each reports
 * through clientRect the area its children are laid out in, measured from its own native client
 * origin. The tab group keeps two lists in step, the base class's items and the native tabs, with
 * the selection copied from the native side after an insertion. The splitter turns pointer input
 * into new bar positions, which pass through setSplit so that the stored split and the drawn bars
 * change together.
 */
#include "guiruntime/gui/win32_groups.h"

#include <algorithm>

#include "guiruntime/event/krevent.h"
#include "guiruntime/gui/gadget_items.h"
#include "guiruntime/gui/krcontrols.h"
#include "guiruntime/gui/win32_controls.h"

namespace {

constexpr int32_t kSunkenEdge = 1;

}  // namespace

// ---- Tab group ----

Win32Tabber::Win32Tabber(KRGroup* group, int32_t style)
    : Win32Control(group, style, host::gui::NativeTabber::create(nativeClientOf(group))) {
    // Tab groups emit no input records of their own, only the choice of a tab.
    native_->onSelected = [this](int index) {
        // The item list is updated before the record goes out, so it already agrees with the index
        // the record carries.
        items->select(index);
        emit(kr_event::kGadgetAction, index, 0, 0, 0);
    };
}

void Win32Tabber::clientRect(int32_t* cx, int32_t* cy, int32_t* cw, int32_t* ch) {
    int32_t unusedX, unusedY;
    // Only the size is used, since children are placed relative to the native client area. Without
    // an icon strip the icon height counts as 0.
    host::gui::NativeTabber::clientArea(width, height, iconStrip ? iconStrip->iconHeight() : 0, &unusedX, &unusedY,
                                        cw, ch);
    *cx = 0, *cy = 0;
}

void Win32Tabber::syncSelection() {
    // An empty tab group has selection -1, and the native control is not asked.
    items->select(items->count() ? native_->selected() : -1);
}

void Win32Tabber::clear() {
    native_->clear();
    KRTabber::clear();
}

void Win32Tabber::add(KRString* text, int32_t icon) {
    insert(items->count(), text, icon);
}

void Win32Tabber::insert(int32_t index, KRString* text, int32_t icon) {
    KRTabber::insert(index, text, icon);
    native_->insert(index, text->str(), itemIcon(*this, icon));
    syncSelection();
}

void Win32Tabber::modify(int32_t index, KRString* text, int32_t icon) {
    KRTabber::modify(index, text, icon);
    native_->modify(index, text->str(), itemIcon(*this, icon));
}

void Win32Tabber::setIconStrip(KRIconStrip* strip) {
    // The strip must reach the base before the shape is set again below, because clientRect takes
    // the icon height from iconStrip.
    native_->setIcons(nativeIcons(strip));
    KRTabber::setIconStrip(strip);
    // Icons may make the tabs taller, and the client area smaller.
    setShape(x, y, width, height);
}

void Win32Tabber::remove(int32_t index) {
    // Removing the only tab goes through clear, which spares the code below from choosing a
    // successor that does not exist.
    if (items->count() == 1 && index == 0) {
        clear();
        return;
    }
    // Must be read before the removal changes the list. With three tabs and the last selected,
    // removing index 2 leaves two, and min(2, 1) selects index 1; removing a selected index 1
    // selects the tab that slid into its place.
    const bool wasSelected = index == items->selected();
    KRTabber::remove(index);
    native_->remove(index);
    // The tab that moves into the removed one's place, or the new last one.
    if (wasSelected) select(std::min(index, items->count() - 1));
    else syncSelection();
}

void Win32Tabber::select(int32_t index) {
    KRTabber::select(index);
    // A negative index changes only the item list and is not passed to the native control.
    if (index >= 0) native_->select(index);
}

// ---- Panel ----

Win32Panel::Win32Panel(KRGroup* group, int32_t style)
    : Win32Control(group, style, host::gui::NativeArea::create(nativeClientOf(group), (style & kSunkenEdge) != 0)) {
    hwnd_.setEventMask(Win32Hwnd::kKeysAndButtons, this);
    native_->onPointer = [this](const host::gui::PointerInput& p) { hwnd_.pointerInput(p, clientWidth, clientHeight); };
}

void Win32Panel::clientRect(int32_t* cx, int32_t* cy, int32_t* cw, int32_t* ch) {
    // The edge is taken off on both sides: at an edge of 2, a width of 100 leaves 96, and a width
    // of 3 leaves 0 rather than -1.
    const int32_t edge = host::gui::NativeArea::edgeWidth((style & kSunkenEdge) != 0);
    *cx = 0, *cy = 0;
    *cw = std::max(width - 2 * edge, 0);
    *ch = std::max(height - 2 * edge, 0);
}

void Win32Panel::setImage(const std::vector<uint32_t>& argb, int32_t w, int32_t h) {
    native_->setImage(argb, w, h);
}

void Win32Panel::setColor(int32_t red, int32_t green, int32_t blue) {
    native_->setColor(red, green, blue);
}

// ---- Splitter ----

Win32Splitter::Win32Splitter(KRGroup* group, int32_t style)
    : Win32Control(group, style, host::gui::NativeArea::create(nativeClientOf(group), false)) {
    native_->onPointer = [this](const host::gui::PointerInput& p) { pointer(p); };
}

void Win32Splitter::clientRect(int32_t* cx, int32_t* cy, int32_t* cw, int32_t* ch) {
    *cx = 0, *cy = 0, *cw = width, *ch = height;
}

void Win32Splitter::setSplit(int32_t na, int32_t nb, int32_t nc, int32_t nd) {
    KRSplitter::setSplit(na, nb, nc, nd);
    showBars();
}

void Win32Splitter::layoutChildren() {
    // A new client size changes the length of the bars as well as the children, so the bars are
    // rebuilt afterwards.
    KRSplitter::layoutChildren();
    showBars();
}

bool Win32Splitter::overVerticalBar(int32_t px) const {
    // The start is inside and the end outside: with a at 100 and c at 5, positions 100 to 104 hit
    // the bar. Without style bit 1 there is no vertical bar to hit.
    return (style & 1) && px >= a && px < a + c;
}

bool Win32Splitter::overHorizontalBar(int32_t py) const {
    return (style & 2) && py >= b && py < b + d;
}

void Win32Splitter::showBars() {
    std::vector<host::gui::Bar> bars;
    if (style & 1) bars.push_back({a, 0, c, clientHeight});
    if (style & 2) bars.push_back({0, b, clientWidth, d});
    native_->setBars(bars);
}

void Win32Splitter::pointer(const host::gui::PointerInput& p) {
    using host::gui::PointerInput;
    if (p.kind == PointerInput::Press && p.button == 1) {
        // A press where the two bars cross sets both flags, so one drag moves both; a press beside
        // the bars sets none.
        dragging_ = (overVerticalBar(p.x) ? kDragVertical : 0) | (overHorizontalBar(p.y) ? kDragHorizontal : 0);
    } else if (p.kind == PointerInput::Release && p.button == 1) {
        dragging_ = 0;
    } else if (p.kind == PointerInput::Move) {
        if (dragging_) {
            // Moves by the distance since the last event, and only along the axes being dragged.
            // From 120 to 127 with a at 100, the new value passed is 107.
            const int32_t dx = dragging_ & kDragVertical ? p.x - lastX_ : 0;
            const int32_t dy = dragging_ & kDragHorizontal ? p.y - lastY_ : 0;
            setSplit(a + dx, b + dy, c, d);
        }
        // Tested after setSplit, so the pointer shape follows the bars' new positions.
        const bool vertical = overVerticalBar(p.x), horizontal = overHorizontalBar(p.y);
        native_->setPointerShape(vertical && horizontal ? 5 : vertical ? 3 : horizontal ? 4 : 0);
    }
    // Stored last, since the drag above needs the previous position, and for every kind of event,
    // so the first move of a drag is measured from the press.
    lastX_ = p.x, lastY_ = p.y;
}
