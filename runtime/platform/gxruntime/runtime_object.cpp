// The Runtime object that the process entry and development hosts drive.
#include "runtime/core/host/builtin_debugger.h"
#include "runtime/core/host/runtime_interface.h"
#include "runtime/core/run/run_step.h"
#include "runtime/platform/gxruntime/gxruntime.h"
#include "shared/host/command_line.h"
#include "shared/host/table_runtime.h"

namespace {

CommandTable& mainCommandTable() {
    return CommandTable::instance();
}

class RuntimeImpl final : public TableRuntime<KRDebugger> {
public:
    RuntimeImpl() : TableRuntime(0x100BF, mainCommandTable) {}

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
    void run(void (*entry)(), const char* args, KRDebugger* debugger) override {
        const bool debug = debugger != nullptr;
        if (!debugger) debugger = builtinDebugger();
        if (gxRuntime* rt = gxRuntime::openRuntime(hinstance(), trimBlanks(args ? args : ""), debugger)) {
            running_ = rt;
            activeGxRuntime = rt;
            runtime_run(rt, entry, debug);
            activeGxRuntime = nullptr;
            running_ = nullptr;
            gxRuntime::closeRuntime(rt);
        }
    }

    gxRuntime* volatile running_ = nullptr;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) Runtime* runtimeGetRuntime() {
    static RuntimeImpl runtime;
    return &runtime;
}
