/*
 * Hands out string objects from a pool and takes them back without returning memory to the heap.
 * Each slot is on the free list or, once constructed, on the used list, and the live count follows
 * every move between them. Making a string takes a slot from the free list, which gains a new
 * block when empty; freeing or taking one puts its slot back.
 */
#include "runtime/core/lang/krstr.h"

#include <cstdlib>
#include <new>

namespace {

constexpr int kBlockSize = 512;

// A circular list with a sentinel node; the sentinel's text is never used.
struct StrList {
    krStr sentinel;
    StrList() { clear(); }
    // An empty list is the sentinel linked to itself, so adding and unlinking need no null checks.
    void clear() { sentinel.next = sentinel.prev = &sentinel; }
    bool empty() const { return sentinel.next == &sentinel; }
    void pushBack(krStr* s) {
        s->prev = sentinel.prev;
        s->next = &sentinel;
        sentinel.prev->next = s;
        sentinel.prev = s;
    }
    static void unlink(krStr* s) {
        s->prev->next = s->next;
        s->next->prev = s->prev;
    }
};

StrList& usedList() {
    static StrList list;
    return list;
}
StrList& freeList() {
    static StrList list;
    return list;
}
int liveStrings = 0;
int blocks = 0;

// Raw storage for pooled objects: constructed in place, destroyed in place.
krStr* allocate() {
    StrList& free = freeList();
    if (free.empty()) {
        void* block = std::malloc(sizeof(krStr) * kBlockSize);
        if (!block) throw std::bad_alloc();
        ++blocks;
        krStr* objects = static_cast<krStr*>(block);
        for (int i = 0; i < kBlockSize; ++i) free.pushBack(&objects[i]);
    }
    krStr* s = free.sentinel.next;
    // Unlinking must come before construction: the constructor sets next and prev to null, which
    // would lose the neighbours.
    StrList::unlink(s);
    return s;
}

krStr* construct(std::string text) {
    krStr* slot = allocate();
    krStr* s = new (slot) krStr;
    s->text = std::move(text);
    usedList().pushBack(s);
    ++liveStrings;
    return s;
}

void destroy(krStr* s) {
    StrList::unlink(s);
    s->~krStr();
    --liveStrings;
    freeList().pushBack(s);
}

}  // namespace

krStr* krStr::make() {
    return construct(std::string());
}

krStr* krStr::make(const char* text) {
    return construct(std::string(text ? text : ""));
}

krStr* krStr::make(std::string text) {
    return construct(std::move(text));
}

void krStr::free(krStr* s) {
    if (s) destroy(s);
}

std::string krStr::take(krStr* s) {
    if (!s) return std::string();
    // The text is moved out first, because destroy ends the life of the string that holds it.
    std::string text = std::move(s->text);
    destroy(s);
    return text;
}

namespace krstr_pool {

void reset() {
    usedList().clear();
    freeList().clear();
    liveStrings = 0;
}

void reclaim() {
    // Each destroy unlinks the first node, so the loop ends when the sentinel points to itself.
    StrList& used = usedList();
    while (!used.empty()) destroy(used.sentinel.next);
}

int liveCount() {
    return liveStrings;
}

int blockCount() {
    return blocks;
}

}  // namespace krstr_pool
