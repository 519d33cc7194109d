#pragma once
// The base of every object that emits records (gadgets, timers).
#include "guiruntime/object/krresource.h"

class KREventSource : public KRResource {
public:
    // While the program runs, first drops this source's queued records.
    void free() override;
    void emit(int32_t id, int32_t data, int32_t x, int32_t y, int32_t z);
};
