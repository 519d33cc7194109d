// The entry points through which compiled code makes, links, walks, deletes
// and converts typed objects.
#include "shared/lang/typed_objects.h"

#include <cstdlib>
#include <new>
#include <string>
#include <unordered_map>

#include "shared/lang/language_hooks.h"
#include "shared/lang/slot_release.h"
#include "shared/run/command_thunk.h"
#include "shared/util/conversions.h"

namespace {

constexpr int kBlockObjects = 512;
constexpr int kMaxTextDepth = 8;

int handleCounter = 0;
// The two maps mirror each other: objToHandle adds to both and objDelete erases from both.
std::unordered_map<int, krObj*> objectByHandle;
std::unordered_map<krObj*, int> handleByObject;
int createdObjects = 0;
int unreleasedObjects = 0;

// The root and depth of the text conversion in progress.
krObj* textRoot = nullptr;
int textDepth = 0;

// `fields` doubles as the live flag: objNew points it at the slots and objDelete nulls it. A
// deleted object that is still referenced stays linked in its used list in this state.
bool isLive(const krObj* o) {
    return o && o->fields;
}

bool isSentinel(const krObj* o) {
    return o->type == nullptr;
}

// Compiled code may emit the sentinels zero-filled: an unlinked sentinel is
// an empty list.
void prepareList(krObj* sentinel) {
    if (!sentinel->next) sentinel->next = sentinel->prev = sentinel;
}

void prepareLists(krObjType* t) {
    prepareList(&t->used);
    prepareList(&t->free);
}

void unlink(krObj* o) {
    o->prev->next = o->next;
    o->next->prev = o->prev;
}

void insertBefore(krObj* o, krObj* at) {
    o->next = at;
    o->prev = at->prev;
    at->prev->next = o;
    at->prev = o;
}

void pushBack(krObj* sentinel, krObj* o) {
    insertBefore(o, sentinel);
}

// The search starts after o, so o may be the sentinel itself or a deleted object that is still
// linked. The list is circular, and the sentinel's null type ends the walk.
krObj* nextLive(krObj* o) {
    for (o = o->next; !isSentinel(o); o = o->next) {
        if (isLive(o)) return o;
    }
    return nullptr;
}

krObj* prevLive(krObj* o) {
    for (o = o->prev; !isSentinel(o); o = o->prev) {
        if (isLive(o)) return o;
    }
    return nullptr;
}

void addRef(krObj* o) {
    if (o) ++o->refCount;
}

void allocateBlock(krObjType* t) {
    // One element is the header plus its slots, so a type with 3 fields takes sizeof(krObj) + 3 *
    // sizeof(krSlot). calloc's zeros leave each new object with null fields and a count of 0,
    // which isLive and release both treat as not in use.
    const size_t objectSize = sizeof(krObj) + sizeof(krSlot) * static_cast<size_t>(t->fieldCount);
    char* block = static_cast<char*>(std::calloc(kBlockObjects, objectSize));
    if (!block) throw std::bad_alloc();
    for (int i = 0; i < kBlockObjects; ++i) {
        krObj* o = reinterpret_cast<krObj*>(block + i * objectSize);
        pushBack(&t->free, o);
    }
}

krObj* objNew(krObjType* t) {
    prepareLists(t);
    if (t->free.next == &t->free) allocateBlock(t);
    krObj* o = t->free.next;
    unlink(o);
    // The type stays set after deletion, because release() finds the free list through it.
    o->type = t;
    // This first reference stands for the object's existence and is the one objDelete drops;
    // variables add their own through objStore.
    o->refCount = 1;
    o->fields = reinterpret_cast<krSlot*>(o + 1);
    for (int i = 0; i < t->fieldCount; ++i) {
        const krType* ft = t->fieldTypes[i];
        krSlot& slot = o->fields[i];
        slot.i = 0;
        if (ft->id == kVecType) {
            const krVecType* vt = reinterpret_cast<const krVecType*>(ft);
            // A size of 0 or less still gets one slot: calloc may return null for 0 elements,
            // which the next line would take for exhausted memory.
            slot.vec = static_cast<krSlot*>(std::calloc(vt->size > 0 ? vt->size : 1, sizeof(krSlot)));
            if (!slot.vec) throw std::bad_alloc();
        }
    }
    pushBack(&t->used, o);
    ++createdObjects;
    ++unreleasedObjects;
    return o;
}

// Ends the object's life but not necessarily its use of memory. With one variable holding it the
// count is 2: deletion empties the fields and drops it to 1, so the object stays in the used list,
// skipped by the walks, until the variable lets go and release() moves it to the free list. A
// second deletion returns at once.
void objDelete(krObj* o) {
    if (!isLive(o)) return;
    const krObjType* t = o->type;
    for (int i = 0; i < t->fieldCount; ++i) {
        const krType* ft = t->fieldTypes[i];
        krSlot& slot = o->fields[i];
        if (ft->id == kVecType) {
            const krVecType* vt = reinterpret_cast<const krVecType*>(ft);
            if (slot.vec) {
                releaseSlots(slot.vec, vt->size, vt->elementType->id);
                std::free(slot.vec);
            }
            slot.vec = nullptr;
        } else {
            releaseSlot(slot, ft->id);
        }
    }
    // The handle goes now, since the same memory may later serve another object, which would
    // otherwise inherit it.
    auto found = handleByObject.find(o);
    if (found != handleByObject.end()) {
        objectByHandle.erase(found->second);
        handleByObject.erase(found);
    }
    o->fields = nullptr;
    --createdObjects;
    typed_objects::release(o);
}

void objDeleteEach(krObjType* t) {
    prepareLists(t);
    krObj* o = nextLive(&t->used);
    while (o) {
        // Find the successor first: deleting may unlink o.
        krObj* next = nextLive(o);
        objDelete(o);
        o = next;
    }
}

void objRelease(krObj* o) {
    typed_objects::release(o);
}

// The new reference is added before the old one is dropped, so storing an object over its sole
// reference goes 1, 2, 1; the other order would reach 0 and put it on the free list while *var
// still names it.
void objStore(krObj** var, krObj* o) {
    addRef(o);
    typed_objects::release(*var);
    *var = o;
}

// 0 means equal. A deleted object counts as null, so comparing one with null, or two different
// deleted ones, gives 0.
int objCompare(krObj* a, krObj* b) {
    const bool liveA = isLive(a);
    const bool liveB = isLive(b);
    if (!liveA && !liveB) return 0;
    return liveA && liveB && a == b ? 0 : 1;
}

krObj* objNext(krObj* o) {
    return nextLive(o);
}

krObj* objPrev(krObj* o) {
    return prevLive(o);
}

krObj* objFirst(krObjType* t) {
    prepareLists(t);
    return nextLive(&t->used);
}

krObj* objLast(krObjType* t) {
    prepareLists(t);
    return prevLive(&t->used);
}

void objInsBefore(krObj* o, krObj* target) {
    if (o == target) return;
    unlink(o);
    insertBefore(o, target);
}

void objInsAfter(krObj* o, krObj* target) {
    if (o == target) return;
    unlink(o);
    // target->next is read after the unlink: if o already follows target, it now names o's old
    // successor, and o returns to its place instead of being linked to itself.
    insertBefore(o, target->next);
}

// Moves the loop variable to `next`, adding a reference to it and dropping
// the old value's.
int stepCounted(krObj** var, krObj* next) {
    addRef(next);
    typed_objects::release(*var);
    *var = next;
    return next ? 1 : 0;
}

int objEachFirst(krObj** var, krObjType* t) {
    return stepCounted(var, objFirst(t));
}

// The successor is found while *var still holds its reference. If the loop body deleted the
// object, that reference has kept it in the used list with usable links.
int objEachNext(krObj** var) {
    return stepCounted(var, *var ? nextLive(*var) : nullptr);
}

int objEachFirst2(krObj** var, krObjType* t) {
    *var = objFirst(t);
    return *var ? 1 : 0;
}

int objEachNext2(krObj** var) {
    if (*var) *var = nextLive(*var);
    return *var ? 1 : 0;
}

std::string objectText(krObj* o);

std::string fieldText(const krSlot& slot, const krType* type) {
    switch (type->id) {
        case kIntType:
            return intToString(slot.i);
        case kFloatType:
            return floatToString(slot.f);
        case kStrType:
            return "\"" + languageHooks.stringText(slot.s) + "\"";
        case kObjType:
            return objectText(slot.obj);
        default:
            return "???";
    }
}

// A field naming the outermost object prints as [ROOT], so an object with an int 3 and a link to
// itself gives [3,[ROOT]]. Cycles that miss the root are cut by depth: eight nested objects are
// written out and a ninth becomes "....".
std::string objectText(krObj* o) {
    if (!isLive(o)) return "[NULL]";
    if (o == textRoot) return "[ROOT]";
    if (textDepth == kMaxTextDepth) return "....";
    // Restores the depth and root however this call ends.
    struct Frame {
        krObj* savedRoot = textRoot;
        explicit Frame(krObj* o) {
            ++textDepth;
            if (!textRoot) textRoot = o;
        }
        ~Frame() {
            --textDepth;
            textRoot = savedRoot;
        }
    } frame(o);
    std::string text = "[";
    const krObjType* t = o->type;
    for (int i = 0; i < t->fieldCount; ++i) {
        if (i) text += ',';
        text += fieldText(o->fields[i], t->fieldTypes[i]);
    }
    return text + "]";
}

void* objToStr(krObj* o) {
    return languageHooks.makeString(objectText(o));
}

// Handles count up from 1, leaving 0 for null or deleted objects, and asking again for a live
// object returns the same number.
int objToHandle(krObj* o) {
    if (!isLive(o)) return 0;
    auto found = handleByObject.find(o);
    if (found != handleByObject.end()) return found->second;
    const int handle = ++handleCounter;
    objectByHandle[handle] = o;
    handleByObject[o] = handle;
    return handle;
}

krObj* objFromHandle(int handle, krObjType* t) {
    auto found = objectByHandle.find(handle);
    if (found == objectByHandle.end()) return nullptr;
    krObj* o = found->second;
    return isLive(o) && o->type == t ? o : nullptr;
}

void nullObjEx() {
    languageError("Object does not exist");
}

}  // namespace

namespace typed_objects {

void reset() {
    handleCounter = 0;
    clearHandles();
    createdObjects = 0;
    unreleasedObjects = 0;
    textRoot = nullptr;
    textDepth = 0;
}

// The counter keeps running here, so numbers given out earlier are not issued again unless reset()
// restarts it.
void clearHandles() {
    objectByHandle.clear();
    handleByObject.clear();
}

void release(krObj* o) {
    // An object already back on its free list holds no reference to drop.
    if (!o || o->refCount <= 0) return;
    if (--o->refCount > 0) return;
    unlink(o);
    pushBack(&o->type->free, o);
    --unreleasedObjects;
}

int createdCount() {
    return createdObjects;
}

int unreleasedCount() {
    return unreleasedObjects;
}

}  // namespace typed_objects

void registerObjectEntries(SymbolAdder add, bool withTextAndUncountedEach) {
    registerCommand<objNew>(add, "_krObjNew");
    registerCommand<objDelete>(add, "_krObjDelete");
    registerCommand<objDeleteEach>(add, "_krObjDeleteEach");
    registerCommand<objRelease>(add, "_krObjRelease");
    registerCommand<objStore>(add, "_krObjStore");
    registerCommand<objCompare>(add, "_krObjCompare");
    registerCommand<objNext>(add, "_krObjNext");
    registerCommand<objPrev>(add, "_krObjPrev");
    registerCommand<objFirst>(add, "_krObjFirst");
    registerCommand<objLast>(add, "_krObjLast");
    registerCommand<objInsBefore>(add, "_krObjInsBefore");
    registerCommand<objInsAfter>(add, "_krObjInsAfter");
    registerCommand<objEachFirst>(add, "_krObjEachFirst");
    registerCommand<objEachNext>(add, "_krObjEachNext");
    if (withTextAndUncountedEach) {
        registerCommand<objEachFirst2>(add, "_krObjEachFirst2");
        registerCommand<objEachNext2>(add, "_krObjEachNext2");
        registerCommand<objToStr>(add, "_krObjToStr");
    }
    registerCommand<objToHandle>(add, "_krObjToHandle");
    registerCommand<objFromHandle>(add, "_krObjFromHandle");
    registerCommand<nullObjEx>(add, "_krNullObjEx");
}
