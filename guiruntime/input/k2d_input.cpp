// The key and mouse state tables that the older 2D-style commands poll, kept
// by a filter that watches every record on its way to the queue, and the
// event and input commands.
#include "guiruntime/event/event_driver.h"
#include "guiruntime/event/event_filter.h"
#include "guiruntime/input/k2d_input.h"
#include "guiruntime/module/module_table.h"
#include "shared/input/input_commands.h"
#include "shared/run/command_thunk.h"

namespace kev = kr_event;

namespace {

// Devices brought up to date by letting the event driver run.
class PolledDevice final : public InputDevice {
    void update() override { pollEvents(); }
};

struct InputState {
    PolledDevice keys;
    PolledDevice buttons;
    KREvent current;
};
InputState input;

// Launcher's side of the keyboard and mouse commands. Numbers are taken
// modulo the table's size as a mask, so that negative codes read a slot of
// the table too; the keyboard queues the characters typed, the mouse the
// buttons pressed, each a ring of 32 entries that drops what comes when full.
struct LauncherKeysAndButtons {
    // Wheel records count whole notches.
    static constexpr float kWheelUnit = 1.0f;
    static constexpr bool kFlushReleases = true;
    static constexpr const char* kKeyDown = "%KeyDown%keycode";
    static constexpr const char* kKeyHit = "%KeyHit%keycode";
    static constexpr bool kKeyWait = true;

    static InputDevice& keyboard() { return input.keys; }
    static InputDevice& mouse() { return input.buttons; }
    static int keySlot(int code) { return code & 255; }
    static int buttonSlot(int button) { return button & 3; }
    static int nextCharacter() { return input.keys.nextEntry(); }

    // Waits, consuming records, until the device's queue has an entry; then
    // takes it as `next` would, even a 0.
    template <typename Next>
    static int waitFor(InputDevice& device, Next) {
        pollEvents();
        while (device.queueEmpty()) waitForEvent(nullptr, -1, true);
        return device.nextEntry(false);
    }
};
using Commands = InputCommands<LauncherKeysAndButtons>;

class K2DEventFilter final : public KRChainedFilter {
public:
    K2DEventFilter() : KRChainedFilter("K2DEventFilter", 1) {}
    void filter(KREvent* record) override {
        using B = LauncherKeysAndButtons;
        switch (record->id) {
            case kev::kKeyDown: input.keys.press(B::keySlot(record->data)); break;
            case kev::kKeyUp: input.keys.upEvent(B::keySlot(record->data)); break;
            case kev::kKeyChar: input.keys.queue(record->data); break;
            case kev::kMouseDown:
                input.buttons.press(B::buttonSlot(record->data));
                input.buttons.queue(record->data);
                break;
            case kev::kMouseUp: input.buttons.upEvent(B::buttonSlot(record->data)); break;
            case kev::kMouseWheel: input.buttons.moveAxis(2, static_cast<float>(record->data)); break;
        }
        passOn(record);
    }
};

int peekEvent() {
    pollEvents();
    return waitForEvent(nullptr, 0, false);
}

int waitEvent(int timeoutMs) {
    pollEvents();
    input.current = KREvent{};
    return waitForEvent(&input.current, timeoutMs, true);
}

// A field of the current event.
template <int32_t KREvent::*Field>
int eventField() {
    pollEvents();
    return input.current.*Field;
}

}  // namespace

KRModule& k2dEventFilterModule() {
    static K2DEventFilter filter;
    return filter;
}

void registerK2DInputCommands(SymbolAdder add) {
    registerCommand<peekEvent>(add, "%PeekEvent");
    registerCommand<waitEvent>(add, "%WaitEvent%timeout=-1");
    registerCommand<eventField<&KREvent::id>>(add, "%EventID");
    registerCommand<eventField<&KREvent::data>>(add, "%EventData");
    registerCommand<eventField<&KREvent::x>>(add, "%EventX");
    registerCommand<eventField<&KREvent::y>>(add, "%EventY");
    registerCommand<eventField<&KREvent::z>>(add, "%EventZ");
    registerCommand<eventField<&KREvent::source>>(add, "%EventSource");
    Commands::registerKeyCommands(add);
    Commands::registerMouseZ(add);
    Commands::registerMouseZSpeed(add);
    Commands::registerMouseButtonCommands(add);
    Commands::registerFlushMouse(add);
}
