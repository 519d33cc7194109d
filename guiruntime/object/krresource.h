#pragma once
// Resources own other objects through links. One link sits in two rings at
// once: the owner's ring of dependants and the target's ring of owners. A
// resource's list head is the head of both of its rings.
#include "guiruntime/object/krobject.h"
#include "guiruntime/object/krref.h"

struct KRLink {
    KRObject* target = nullptr;  // null in a list head
    KRLink* nextDependant;
    KRLink* prevDependant;
    KRLink* nextOwner;
    KRLink* prevOwner;

    // A list head: both rings empty.
    KRLink() : nextDependant(this), prevDependant(this), nextOwner(this), prevOwner(this) {}

    // Appends a new link to `owner`'s dependants and to `targetHead`'s owners.
    static KRLink* link(KRObject* target, KRLink* owner, KRLink* targetHead);
    void unlink();
};

class KRResource : public KRObject {
public:
    ~KRResource() override;

    // Releases every dependant, drops every owner's hold, then deletes itself.
    void free() override;

    // Takes over the reference that the object's creator holds.
    void addDependant(KRObject* object);
    // The first non-zero answer of a dependant to `qid`, in insertion order.
    int32_t findDependant(int32_t qid);

    KRLink head;
};
