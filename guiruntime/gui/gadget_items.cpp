/*
 * Holds the item texts with the selected index, and the menu tree as a chain of siblings under
 * each parent. Item operations that take an index pass it through one range check before touching
 * the list. A menu links itself to its parent when constructed and releases its children in
 * free(), before its own base part goes.
 */
#include "guiruntime/gui/gadget_items.h"

#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/string/krstring.h"

KRItemArray::~KRItemArray() = default;

void KRItemArray::check(int32_t index, int32_t limit) const {
    if (index < 0 || index >= limit) raiseError("Gadget item list index out of range");
}

void KRItemArray::clear() {
    texts_.clear();
    selected_ = -1;
}

void KRItemArray::add(KRString* t) {
    texts_.push_back(retained(t));
}

void KRItemArray::insert(int32_t index, KRString* t) {
    // The limit is exclusive, so count() + 1 lets an index equal to the count append: with 3
    // items, 3 is accepted and 4 raises the error.
    check(index, count() + 1);
    texts_.insert(texts_.begin() + index, retained(t));
}

void KRItemArray::modify(int32_t index, KRString* t) {
    check(index, count());
    texts_[static_cast<size_t>(index)] = retained(t);
}

void KRItemArray::remove(int32_t index) {
    check(index, count());
    texts_.erase(texts_.begin() + index);
}

void KRItemArray::select(int32_t index) {
    if (index < 0) {
        selected_ = -1;
        return;
    }
    check(index, count());
    selected_ = index;
}

KRString* KRItemArray::text(int32_t index) {
    check(index, count());
    return texts_[static_cast<size_t>(index)].share();
}

KRMenu::KRMenu(KRString* t, int32_t menuId, KRMenu* parent) : text(retained(t)), id(menuId) {
    if (!parent) return;
    // Walking the address of the link instead of the node lets one assignment serve both a first
    // child and a later sibling.
    KRMenu** link = &parent->firstChild;
    while (*link) link = &(*link)->nextSibling;
    *link = this;
}

void KRMenu::free() {
    while (KRMenu* child = firstChild) {
        if (child->refCount > 1) raiseError("Unable to release menu child");
        // The child is unlinked before its release, since it may be gone afterwards and its
        // nextSibling could no longer be read.
        firstChild = child->nextSibling;
        KRObject::release(child);
    }
    KRObject::free();
}

KRMenu::~KRMenu() = default;

void KRMenu::setText(KRString* t) {
    text = retained(t);
}
