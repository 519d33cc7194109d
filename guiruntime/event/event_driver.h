#pragma once
// The event driver lets outside events in while the program waits, and the
// waiting routines that every input and event command goes through.
#include <cstdint>
#include <string>

#include "guiruntime/event/krevent.h"
#include "guiruntime/module/krmodule.h"

class KREventDriver : public KRModule {
public:
    // Lets events in for up to `timeoutMs`: 0 polls, -1 waits for ever.
    virtual void wait(int32_t timeoutMs) = 0;
    // Why waiting for ever could bring no event at all, or empty when
    // something may still bring one.
    virtual std::string nothingToWaitFor() { return {}; }
};

void setEventDriver(KREventDriver* driver);
KREventDriver* eventDriver();

// Lets the driver run once; while the program is blocked it waits, and ends
// the program when an end was requested.
void pollEvents();
// A record from the main queue, else from the tick queue; 0 after the
// time-out (-1 for ever, 0 poll). A wait for ever that nothing could end
// ends the program with an error and exit code 1.
int32_t waitEventCore(KREvent* out, int32_t timeoutMs, bool remove);
// As waitEventCore, and keeps the modal flag and the blocked state.
int32_t waitForEvent(KREvent* out, int32_t timeoutMs, bool remove);
