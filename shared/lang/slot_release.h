#pragma once
// Releasing the contents of element and field slots: strings are freed and
// objects lose one reference; slots of other types hold nothing to release.
#include "shared/lang/kr_types.h"

void releaseSlot(krSlot& slot, int32_t typeId);
void releaseSlots(krSlot* slots, int32_t count, int32_t typeId);
