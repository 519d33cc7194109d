// The message pump: a coroutine on its own stack that waits for input,
// drains the thread's control messages and dispatches the GUI's ready
// sources. A record raised inside a dispatch switches to the program at
// once; the handler that raised it resumes when the program waits again.
#include "guiruntime/event/message_pump.h"

#include <memory>

#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/event/event_driver.h"
#include "guiruntime/event/event_filter.h"
#include "guiruntime/event/pump_coroutine.h"
#include "guiruntime/module/module_table.h"
#include "hostlayer/base/display_environment.h"
#include "hostlayer/base/thread_messages.h"
#include "hostlayer/gui/gtk_startup.h"
#include "hostlayer/gui/main_context.h"
#include "shared/timers/tick_timer.h"

namespace kev = kr_event;

namespace {

constexpr size_t kPumpStackBytes = 4u << 20;

struct PumpState {
    std::unique_ptr<PumpCoroutine> coroutine;
    int32_t requestedTimeout = 0;
    int32_t delivered = 0;
    bool deferredResume = false;
    bool programInsideDispatch = false;  // the program runs while a handler waits
    bool ending = false;                 // finish the dispatch without switching
};
PumpState pump;

bool inPump() {
    return pump.coroutine && pump.coroutine->current() == PumpCoroutine::kPump;
}

int32_t eventIdOf(host::ThreadMessageKind kind) {
    switch (kind) {
        case host::ThreadMessageKind::Stop: return kev::kHostStop;
        case host::ThreadMessageKind::Run: return kev::kHostRun;
        case host::ThreadMessageKind::End: return kev::kHostEnd;
        case host::ThreadMessageKind::Tick: return kev::kTimerTick;
    }
    return 0;
}

// Control messages and ticks go straight to the queueing filter.
bool drainThreadMessages() {
    bool took = false;
    host::ThreadMessage message;
    while (host::takeThreadMessage(message)) {
        took = true;
        KREvent record{eventIdOf(message.kind), 0, 0, 0, 0, 0};
        if (message.kind == host::ThreadMessageKind::Tick) {
            record.data = message.param;
            record.source = message.source;
        }
        queFilter().filter(&record);
    }
    return took;
}

void switchToProgram() {
    pump.coroutine->switchOver();
}

__attribute__((force_align_arg_pointer)) void pumpMessages() {
    for (;;) {
        if (!inPump()) raiseError("Wrong thread!");
        if (pump.requestedTimeout != 0 && !host::threadMessagePending())
            host::gui::waitMainContext(pump.requestedTimeout < 0 ? -1 : pump.requestedTimeout);
        pump.delivered = 0;
        for (;;) {
            const bool took = drainThreadMessages();
            if (pump.ending) break;
            if (!host::gui::dispatchReadySources() && !took) break;
        }
        if (pump.ending) {
            pump.ending = false;
            switchToProgram();
            continue;
        }
        if (pump.deferredResume) {
            pump.deferredResume = false;
            KREvent resume{kev::kAppResume, 0, 0, 0, 0, 0};
            queFilter().filter(&resume);
            ++pump.delivered;
            switchToProgram();
            continue;
        }
        if (pump.delivered != 0) continue;
        switchToProgram();
    }
}

class Win32EventDriver final : public KREventDriver {
public:
    Win32EventDriver() { init("Win32EventDriver", nullptr, nullptr); }
    bool startup() override {
        if (!pump.coroutine) {
            pump.coroutine = std::make_unique<PumpCoroutine>(pumpMessages, kPumpStackBytes);
            host::gui::attachThreadMessages();
        }
        setEventDriver(this);
        return true;
    }
    void wait(int32_t timeoutMs) override {
        if (inPump()) return;
        pump.requestedTimeout = timeoutMs;
        pump.coroutine->switchOver();
    }
    // Records come from windows, which only a display shows, and from the
    // ticks that running timers post to the thread.
    std::string nothingToWaitFor() override {
        if (host::gui::startGtk() || TickTimer::anyTicking() || host::threadMessagePending()) return {};
        return host::missingDisplay() + ": no window can be shown and no timer runs";
    }
};

class Win32CatchFilter final : public KRChainedFilter {
public:
    Win32CatchFilter() : KRChainedFilter("Win32CatchFilter", 10) {}
    void filter(KREvent* record) override {
        // Records that the program's own commands provoke never reach it.
        if (!inPump()) return;
        if (record->id == kev::kAppResume) {
            pump.deferredResume = true;
            return;
        }
        passOn(record);
        ++pump.delivered;
        if (pump.ending) return;
        // The handler and any loop around it wait here until the program
        // waits again.
        pump.programInsideDispatch = true;
        switchToProgram();
        pump.programInsideDispatch = false;
    }
};

}  // namespace

KRModule& eventDriverModule() {
    static Win32EventDriver driver;
    return driver;
}

KRModule& catchFilterModule() {
    static Win32CatchFilter filter;
    return filter;
}

void finishPumpDispatch() {
    if (!pump.coroutine || inPump() || !pump.programInsideDispatch) return;
    pump.ending = true;
    pump.coroutine->switchOver();
}
