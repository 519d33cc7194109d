// The Runtime object that the process entry and development hosts drive. It
// opens the platform runtime for each run and hands it to the platform parts
// (system commands, graphics, input, audio), which keep it until the run's
// modules are destroyed.
#include "runtime/core/host/builtin_debugger.h"
#include "runtime/core/host/main_runtime_interface.h"
#include "runtime/core/run/main_run_step.h"
#include "runtime/platform/gxruntime/gxruntime.h"
#include "shared/host/command_line.h"
#include "shared/host/table_runtime.h"

namespace {

CommandTable& mainCommandTable() {
    return CommandTable::instance();
}

// Hands the runtime to every platform part for one run and takes it back
// after, when the modules are destroyed.
class HandedRuntime {
public:
    explicit HandedRuntime(gxRuntime& rt) { handTo(&rt, &rt, &rt, &rt); }
    ~HandedRuntime() { handTo(nullptr, nullptr, nullptr, nullptr); }
    HandedRuntime(const HandedRuntime&) = delete;
    HandedRuntime& operator=(const HandedRuntime&) = delete;

private:
    static void handTo(SystemHost* system, GraphicsHost* graphics, InputHost* input, AudioHost* audio) {
        setSystemHost(system);
        setGraphicsHost(graphics);
        setInputHost(input);
        setAudioHost(audio);
    }
};

class MainRuntimeObject final : public TableRuntime<MainDebugger> {
public:
    MainRuntimeObject() : TableRuntime(0x100BF, mainCommandTable) {}

    void asyncStop() override {
        if (gxRuntime* rt = running_) rt->asyncStop();
    }
    void asyncRun() override {
        if (gxRuntime* rt = running_) rt->asyncRun();
    }
    void asyncEnd() override {
        if (gxRuntime* rt = running_) rt->asyncEnd();
    }

private:
    void run(void (*entry)(), const char* args, MainDebugger* debugger) override {
        const bool debug = debugger != nullptr;
        if (!debugger) debugger = builtinDebugger();
        if (gxRuntime* rt = gxRuntime::openRuntime(hinstance(), trimBlanks(args ? args : ""), debugger)) {
            running_ = rt;
            {
                HandedRuntime handed(*rt);
                runtime_run(rt, entry, debug);
            }
            running_ = nullptr;
            gxRuntime::closeRuntime(rt);
        }
    }

    gxRuntime* volatile running_ = nullptr;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) MainRuntime* runtimeGetRuntime() {
    static MainRuntimeObject runtime;
    return &runtime;
}
