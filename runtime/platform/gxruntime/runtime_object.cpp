// The Runtime object that the process entry and development hosts drive.
#include <ostream>

#include "runtime/core/host/builtin_debugger.h"
#include "runtime/core/host/runtime_interface.h"
#include "runtime/core/run/run_step.h"
#include "runtime/platform/gxruntime/gxruntime.h"
#include "shared/host/command_line.h"
#include "shared/host/command_table.h"
#include "shared/math/fpu_precision.h"

namespace {

class RuntimeImpl final : public Runtime {
public:
    int version() override { return 0x100BF; }
    const char* nextSym() override { return CommandTable::instance().next(); }
    int symValue(const char* sym) override { return CommandTable::instance().value(sym); }
    void startup(void* hinstance) override { hinstance_ = hinstance; }
    void shutdown() override { CommandTable::instance().clear(); }
    void asyncStop() override {
        if (gxRuntime* rt = running_) rt->asyncStop();
    }
    void asyncRun() override {
        if (gxRuntime* rt = running_) rt->asyncRun();
    }
    void asyncEnd() override {
        if (gxRuntime* rt = running_) rt->asyncEnd();
    }
    void checkMem(std::streambuf* buf) override {
        std::ostream out(buf);  // no report is written
    }
    void execute(void (*entry)(), const char* args, KRDebugger* debugger) override {
        const bool debug = debugger != nullptr;
        if (!debugger) debugger = builtinDebugger();
        const unsigned short savedControlWord = readControlWord();
        writeControlWord(kProgramControlWord);
        if (gxRuntime* rt = gxRuntime::openRuntime(hinstance_, trimBlanks(args ? args : ""), debugger)) {
            running_ = rt;
            activeGxRuntime = rt;
            runtime_run(rt, entry, debug);
            activeGxRuntime = nullptr;
            running_ = nullptr;
            gxRuntime::closeRuntime(rt);
        }
        writeControlWord(savedControlWord);
    }

private:
    void* hinstance_ = nullptr;
    gxRuntime* volatile running_ = nullptr;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) Runtime* runtimeGetRuntime() {
    static RuntimeImpl runtime;
    return &runtime;
}
