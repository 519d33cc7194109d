// The Runtime object of Launcher.
#include "guiruntime/host/link_all.h"
#include "guiruntime/host/runtime_interface.h"
#include "guiruntime/run/run_step.h"
#include "shared/host/table_runtime.h"

namespace {

__attribute__((stdcall)) void addLauncherSymbol(const char* signature, void* address);

CommandTable& commandTable() {
    static CommandTable table(linkAll, addLauncherSymbol);
    return table;
}

__attribute__((stdcall)) void addLauncherSymbol(const char* signature, void* address) {
    commandTable().add(signature, address);
}

class LauncherRuntime final : public TableRuntime<KRDebugger> {
public:
    LauncherRuntime() : TableRuntime(0x10008B, commandTable) {}

private:
    void run(void (*entry)(), const char* args, KRDebugger* debugger) override {
        runProgram(entry, args, debugger);
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) Runtime* runtimeGetRuntime() {
    static LauncherRuntime runtime;
    return &runtime;
}
