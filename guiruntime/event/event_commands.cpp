// AutoSuspend, FlushEvents and HotKeyEvent, and the hot-key table.
#include "guiruntime/event/event_commands.h"

#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/event/event_driver.h"
#include "guiruntime/event/event_filter.h"
#include "guiruntime/event/event_queue.h"
#include "shared/run/command_thunk.h"

namespace {

struct HotKey {
    int32_t rawKey;
    int32_t modifiers;
    KREvent record;
};
constexpr int kMaxHotKeys = 100;
HotKey hotKeys[kMaxHotKeys];
int hotKeyCount = 0;

// Counts both queues, so that flushEvents can tell whether a pass removed anything.
uint32_t queuedCount() {
    return mainEventQueue().count() + tickEventQueue().count();
}

// Only stores the flag. The queueing filter reads it at the next suspend or host-run record, so
// the blocked state does not change here.
void autoSuspend(int enable) {
    runFlags().autoSuspend = enable != 0;
}

// Repeats poll and flush until a pass removes nothing, since a further poll may bring more
// matching records. With 3 queued and 2 of them matching, the count drops to 1 and it polls again;
// if nothing new came, 1 stays 1 and it returns.
void flushEvents(int kind, int source) {
    for (;;) {
        pollEvents();
        // Taken after the poll, so that new arrivals cannot hide what the flush removes.
        const uint32_t before = queuedCount();
        mainEventQueue().flush(kind, source);
        tickEventQueue().flush(kind, source);
        if (queuedCount() == before) return;
    }
}

void hotKeyEvent(int rawKey, int modifiers, int id, int data, int x, int y, int z, int source) {
    registerHotKey(rawKey, modifiers, KREvent{id, data, x, y, z, source});
}

}  // namespace

void registerHotKey(int32_t rawKey, int32_t modifiers, const KREvent& record) {
    for (int i = 0; i < hotKeyCount; ++i)
        if (hotKeys[i].rawKey == rawKey && hotKeys[i].modifiers == modifiers) {
            hotKeys[i].record = record;
            return;
        }
    // Checked only after the search, so a known pair can still be replaced when the table is full.
    if (hotKeyCount == kMaxHotKeys) raiseError("Too many hotkey events registered");
    hotKeys[hotKeyCount++] = {rawKey, modifiers, record};
}

bool checkHotKey(int32_t rawKey, int32_t modifiers) {
    for (int i = 0; i < hotKeyCount; ++i)
        if (hotKeys[i].rawKey == rawKey && hotKeys[i].modifiers == modifiers) {
            postEvent(hotKeys[i].record);
            return true;
        }
    return false;
}

void registerEventCommands(SymbolAdder add) {
    registerCommand<autoSuspend>(add, "AutoSuspend%enable");
    registerCommand<flushEvents>(add, "FlushEvents%kind=-1%source=0");
    registerCommand<hotKeyEvent>(
        add, "HotKeyEvent%rawkey%modifier%ev_id%ev_data=0%ev_x=0%ev_y=0%ev_z=0%ev_source=0");
}
