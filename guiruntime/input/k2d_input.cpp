// The key and mouse state tables that the older 2D-style commands poll, kept
// by a filter that watches every record on its way to the queue, and the
// event and input commands.
#include "guiruntime/event/event_driver.h"
#include "guiruntime/event/event_filter.h"
#include "guiruntime/input/k2d_input.h"
#include "guiruntime/module/module_table.h"
#include "shared/run/command_thunk.h"

namespace kev = kr_event;

namespace {

// Rings of 32 entries; a full ring drops what comes.
struct Ring {
    static constexpr uint32_t kSize = 32;
    int32_t entries[kSize] = {};
    uint32_t put = 0;
    uint32_t get = 0;

    void push(int32_t value) {
        if (put - get < kSize) entries[put++ % kSize] = value;
    }
    int32_t pop() { return put == get ? 0 : entries[get++ % kSize]; }
    bool empty() const { return put == get; }
    void clear() { put = get = 0; }
};

struct InputState {
    int32_t keyHits[256] = {};
    int32_t keyDown[256] = {};
    Ring characters;
    int32_t mouseHits[4] = {};
    int32_t mouseDown[4] = {};
    Ring buttons;
    int32_t mouseZ = 0;
    int32_t lastZ = 0;
    KREvent current;
};
InputState input;

// Indexes are taken modulo the table's size as a mask, so that negative
// codes read a slot of the table too.
uint32_t keySlot(int32_t code) {
    return static_cast<uint32_t>(code) & 255u;
}
uint32_t buttonSlot(int32_t button) {
    return static_cast<uint32_t>(button) & 3u;
}

class K2DEventFilter final : public KREventFilter {
public:
    K2DEventFilter() { init("K2DEventFilter", nullptr, nullptr); }
    bool startup() override {
        install(1);
        return true;
    }
    void shutdown() override { remove(); }
    void filter(KREvent* record) override {
        switch (record->id) {
            case kev::kKeyDown:
                ++input.keyHits[keySlot(record->data)];
                input.keyDown[keySlot(record->data)] = 1;
                break;
            case kev::kKeyUp: input.keyDown[keySlot(record->data)] = 0; break;
            case kev::kKeyChar: input.characters.push(record->data); break;
            case kev::kMouseDown:
                ++input.mouseHits[buttonSlot(record->data)];
                input.mouseDown[buttonSlot(record->data)] = 1;
                input.buttons.push(record->data);
                break;
            case kev::kMouseUp: input.mouseDown[buttonSlot(record->data)] = 0; break;
            case kev::kMouseWheel: input.mouseZ += record->data; break;
        }
        passOn(record);
    }
};

// Reads a hit counter and resets it.
int takeHits(int32_t& hits) {
    pollEvents();
    const int32_t count = hits;
    hits = 0;
    return count;
}

// Waits, consuming records, until the ring has an entry; then takes it.
int waitForEntry(Ring& ring) {
    pollEvents();
    while (ring.empty()) waitForEvent(nullptr, -1, true);
    return ring.pop();
}

int peekEvent() {
    pollEvents();
    return waitForEvent(nullptr, 0, false);
}

int waitEvent(int timeoutMs) {
    pollEvents();
    input.current = KREvent{};
    return waitForEvent(&input.current, timeoutMs, true);
}

int eventId() {
    pollEvents();
    return input.current.id;
}
int eventData() {
    pollEvents();
    return input.current.data;
}
int eventX() {
    pollEvents();
    return input.current.x;
}
int eventY() {
    pollEvents();
    return input.current.y;
}
int eventZ() {
    pollEvents();
    return input.current.z;
}
int eventSource() {
    pollEvents();
    return input.current.source;
}

int keyDown(int code) {
    pollEvents();
    return input.keyDown[keySlot(code)];
}

int keyHit(int code) {
    return takeHits(input.keyHits[keySlot(code)]);
}

int getKey() {
    pollEvents();
    return input.characters.pop();
}

int waitKey() {
    return waitForEntry(input.characters);
}

void flushKeys() {
    pollEvents();
    input.characters.clear();
    for (int i = 0; i < 256; ++i) input.keyHits[i] = input.keyDown[i] = 0;
}

int mouseZ() {
    pollEvents();
    return input.mouseZ;
}

int mouseZSpeed() {
    pollEvents();
    const int32_t speed = input.mouseZ - input.lastZ;
    input.lastZ = input.mouseZ;
    return speed;
}

int mouseDown(int button) {
    pollEvents();
    return input.mouseDown[buttonSlot(button)];
}

int mouseHit(int button) {
    return takeHits(input.mouseHits[buttonSlot(button)]);
}

int getMouse() {
    pollEvents();
    return input.buttons.pop();
}

int waitMouse() {
    return waitForEntry(input.buttons);
}

void flushMouse() {
    pollEvents();
    input.buttons.clear();
    for (int i = 0; i < 4; ++i) input.mouseHits[i] = input.mouseDown[i] = 0;
}

}  // namespace

KRModule& k2dEventFilterModule() {
    static K2DEventFilter filter;
    return filter;
}

void registerK2DInputCommands(SymbolAdder add) {
    registerCommand<peekEvent>(add, "%PeekEvent");
    registerCommand<waitEvent>(add, "%WaitEvent%timeout=-1");
    registerCommand<eventId>(add, "%EventID");
    registerCommand<eventData>(add, "%EventData");
    registerCommand<eventX>(add, "%EventX");
    registerCommand<eventY>(add, "%EventY");
    registerCommand<eventZ>(add, "%EventZ");
    registerCommand<eventSource>(add, "%EventSource");
    registerCommand<keyDown>(add, "%KeyDown%keycode");
    registerCommand<keyHit>(add, "%KeyHit%keycode");
    registerCommand<getKey>(add, "%GetKey");
    registerCommand<waitKey>(add, "%WaitKey");
    registerCommand<waitKey>(add, "%KeyWait");
    registerCommand<flushKeys>(add, "FlushKeys");
    registerCommand<mouseZ>(add, "%MouseZ");
    registerCommand<mouseZSpeed>(add, "%MouseZSpeed");
    registerCommand<mouseDown>(add, "%MouseDown%button");
    registerCommand<mouseHit>(add, "%MouseHit%button");
    registerCommand<getMouse>(add, "%GetMouse");
    registerCommand<waitMouse>(add, "%WaitMouse");
    registerCommand<waitMouse>(add, "%MouseWait");
    registerCommand<flushMouse>(add, "FlushMouse");
}
