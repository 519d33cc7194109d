/*
 * Picks the release path by type id, strings through the runtime's hook and objects through their
 * reference count, then nulls the slot so that releasing it again finds nothing.
 */
#include "shared/lang/slot_release.h"

#include "shared/lang/language_hooks.h"
#include "shared/lang/typed_objects.h"

void releaseSlot(krSlot& slot, int32_t typeId) {
    if (typeId == kStrType) {
        languageHooks.releaseString(slot.s);
        slot.s = nullptr;
    } else if (typeId == kObjType) {
        typed_objects::release(slot.obj);
        slot.obj = nullptr;
    }
}

void releaseSlots(krSlot* slots, int32_t count, int32_t typeId) {
    if (typeId != kStrType && typeId != kObjType) return;
    for (int32_t i = 0; i < count; ++i) releaseSlot(slots[i], typeId);
}
