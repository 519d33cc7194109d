#include "guiruntime/gui/gadget_items.h"

#include "guiruntime/errors/errors.h"
#include "guiruntime/string/krstring.h"

KRItemArray::~KRItemArray() {
    for (KRString* t : texts_) KRObject::release(t);
}

void KRItemArray::check(int32_t index, int32_t limit) const {
    if (index < 0 || index >= limit) raiseError("Gadget item list index out of range");
}

void KRItemArray::clear() {
    for (KRString* t : texts_) KRObject::release(t);
    texts_.clear();
    selected_ = -1;
}

void KRItemArray::add(KRString* t) {
    texts_.push_back(t->retain());
}

void KRItemArray::insert(int32_t index, KRString* t) {
    check(index, count() + 1);
    texts_.insert(texts_.begin() + index, t->retain());
}

void KRItemArray::modify(int32_t index, KRString* t) {
    check(index, count());
    t->retain();
    KRObject::release(texts_[static_cast<size_t>(index)]);
    texts_[static_cast<size_t>(index)] = t;
}

void KRItemArray::remove(int32_t index) {
    check(index, count());
    KRObject::release(texts_[static_cast<size_t>(index)]);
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
    return texts_[static_cast<size_t>(index)]->retain();
}

KRMenu::KRMenu(KRString* t, int32_t menuId, KRMenu* parent) : text(t->retain()), id(menuId) {
    if (!parent) return;
    KRMenu** link = &parent->firstChild;
    while (*link) link = &(*link)->nextSibling;
    *link = this;
}

void KRMenu::free() {
    while (KRMenu* child = firstChild) {
        if (child->refCount > 1) raiseError("Unable to release menu child");
        firstChild = child->nextSibling;
        KRObject::release(child);
    }
    KRObject::free();
}

KRMenu::~KRMenu() {
    KRObject::release(text);
}

void KRMenu::setText(KRString* t) {
    t->retain();
    KRObject::release(text);
    text = t;
}
