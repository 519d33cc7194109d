/*
 * Counts references to runtime objects and keeps the address of each living one in a set, which
 * answers whether a pointer still names an object. Constructor and destructor keep the set
 * current, and release frees an object when its last reference goes. A separate table gives each
 * query name a lasting number.
 */
#include "guiruntime/object/krobject.h"

#include <cstring>
#include <exception>
#include <set>

#include "guiruntime/errors/launcher_errors.h"

namespace {

std::set<const void*>& liveSet() {
    static auto* set = new std::set<const void*>;  // outlives every static object
    return *set;
}

struct QueryName {
    const char* name;
    int32_t id;
};
constexpr int kMaxQueryNames = 256;
QueryName queryNames[kMaxQueryNames];
int32_t queryCounter = 10000;

}  // namespace

KRObject::KRObject() {
    liveSet().insert(this);
}

KRObject::~KRObject() {
    // A constructor that raised a runtime error destroys its object with the
    // first reference still held; only other deletions are faults.
    const bool failedConstruction = refCount == 1 && std::uncaught_exceptions() > 0;
    if (refCount != 0 && !failedConstruction) internalError("Attempt to delete referenced object");
    liveSet().erase(this);
}

void KRObject::free() {
    delete this;
}

int32_t KRObject::query(int32_t) {
    return 0;
}

void KRObject::release(KRObject* object) {
    if (object && --object->refCount == 0) object->free();
}

bool isLiveObject(const void* pointer) {
    // Only the address is compared and nothing is read through it, so a stale pointer can be asked
    // about.
    return liveSet().count(pointer) != 0;
}

int32_t liveObjectCount() {
    return static_cast<int32_t>(liveSet().size());
}

void forEachLiveObject(void (*visit)(KRObject*, void*), void* context) {
    // The visitor must not delete the object it is given, since erasing that entry breaks the
    // loop's iterator.
    for (const void* p : liveSet()) visit(static_cast<KRObject*>(const_cast<void*>(p)), context);
}

void invalidHandle(const char* kind) {
    raiseError("Invalid %s handle", kind);
}

int32_t queryId(const char* name) {
    int i = 0;
    for (; i < kMaxQueryNames && queryNames[i].name; ++i)
        if (std::strcmp(queryNames[i].name, name) == 0) return queryNames[i].id;
    if (i == kMaxQueryNames) raiseError("Out of QIDS!");
    // The first name gets 10001 and the next 10002. The pointer itself is stored, so the text must
    // stay valid.
    queryNames[i] = {name, ++queryCounter};
    return queryCounter;
}
