/*
 * Supplies the shared state of the controls: sliders and progress bars store their numbers, item
 * gadgets forward to an item array they create themselves, and tree nodes maintain the links
 * between parent and children. Overriding classes add the display.
 */
#include "guiruntime/gui/krcontrols.h"

#include <algorithm>

#include "guiruntime/string/krstring.h"

void KRSlider::setRange(int32_t v, int32_t t) {
    visible = v, total = t;
}

void KRProgBar::update(float p) {
    progress = p;
}

KRItemGadget::KRItemGadget() : items(adopted(new KRItemArray)) {}

KRItemGadget::~KRItemGadget() = default;

void KRItemGadget::clear() {
    items->clear();
}

void KRItemGadget::add(KRString* text, int32_t) {
    items->add(text);
}

void KRItemGadget::insert(int32_t index, KRString* text, int32_t) {
    items->insert(index, text);
}

void KRItemGadget::modify(int32_t index, KRString* text, int32_t) {
    items->modify(index, text);
}

void KRItemGadget::remove(int32_t index) {
    items->remove(index);
}

void KRItemGadget::select(int32_t index) {
    items->select(index);
}

KRTreeViewNode::KRTreeViewNode(KRTreeViewNode* p) : parent(p) {
    if (parent) parent->children.push_back(this);
}

KRTreeViewNode::~KRTreeViewNode() {
    while (!children.empty()) {
        KRTreeViewNode* child = children.front();
        // Its destructor leaves the list; one held elsewhere only loses its parent.
        if (child->refCount > 1) {
            // Releasing a child held elsewhere does not destroy it, so it must be taken off the
            // list here or the loop would never end. Clearing its parent keeps its own destructor
            // from reaching into this node later.
            children.erase(children.begin());
            child->parent = nullptr;
        }
        KRObject::release(child);
    }
    if (parent) {
        auto& list = parent->children;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

int32_t KRTextArea::lineLength(int32_t line) {
    return charOfLine(line + 1) - charOfLine(line);
}
