/*
 * Splices ownership links into and out of circular lists, so that appending and removing need no
 * search. A target that is itself a resource also gets the link in its ring of owners, which lets
 * either side go first. Freeing empties both rings before the object is deleted.
 */
#include "guiruntime/object/krresource.h"

KRLink* KRLink::link(KRObject* target, KRLink* owner, KRLink* targetHead) {
    KRLink* l = new KRLink;
    l->target = target;
    l->prevDependant = owner->prevDependant;
    l->nextDependant = owner;
    owner->prevDependant->nextDependant = l;
    owner->prevDependant = l;
    // For a plain object the owner pointers keep pointing at the link itself, so unlink can run on
    // them unchanged.
    if (targetHead) {
        l->prevOwner = targetHead->prevOwner;
        l->nextOwner = targetHead;
        targetHead->prevOwner->nextOwner = l;
        targetHead->prevOwner = l;
    }
    return l;
}

void KRLink::unlink() {
    prevDependant->nextDependant = nextDependant;
    nextDependant->prevDependant = prevDependant;
    prevOwner->nextOwner = nextOwner;
    nextOwner->prevOwner = prevOwner;
    nextDependant = prevDependant = nextOwner = prevOwner = this;
}

KRResource::~KRResource() {
    head.unlink();
}

void KRResource::free() {
    // The link goes before the release: a release that frees the target walks the target's ring of
    // owners, which would otherwise still hold this link and delete it a second time.
    while (head.nextDependant != &head) {
        KRLink* l = head.nextDependant;
        KRObject* target = l->target;
        l->unlink();
        delete l;
        KRObject::release(target);
    }
    // Owners drop their hold without a release: this object is going away.
    while (head.nextOwner != &head) {
        KRLink* l = head.nextOwner;
        l->unlink();
        delete l;
    }
    KRObject::free();
}

void KRResource::addDependant(KRObject* object) {
    auto* resource = dynamic_cast<KRResource*>(object);
    KRLink::link(object, &head, resource ? &resource->head : nullptr);
}

int32_t KRResource::findDependant(int32_t qid) {
    for (KRLink* l = head.nextDependant; l != &head; l = l->nextDependant)
        if (int32_t answer = l->target->query(qid)) return answer;
    return 0;
}
