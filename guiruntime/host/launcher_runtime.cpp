// The Runtime object of Launcher.
#include "guiruntime/host/launcher_runtime_interface.h"
#include "guiruntime/host/link_all.h"
#include "guiruntime/run/launcher_run_step.h"
#include "shared/host/table_runtime.h"

namespace {

// Declared ahead because commandTable and this function name each other.
__attribute__((stdcall)) void addLauncherSymbol(const char* signature, void* address);

// Built on the first call. linkAll must not run while the table is being constructed, since each
// symbol it adds comes back through this function.
CommandTable& commandTable() {
    static CommandTable table(linkAll, addLauncherSymbol);
    return table;
}

// The callback has no context argument, so it finds its table through commandTable.
__attribute__((stdcall)) void addLauncherSymbol(const char* signature, void* address) {
    commandTable().add(signature, address);
}

class LauncherRuntimeObject final : public TableRuntime<LauncherDebugger> {
public:
    LauncherRuntimeObject() : TableRuntime(0x10008B, commandTable) {}

private:
    void run(void (*entry)(), const char* args, LauncherDebugger* debugger) override {
        runProgram(entry, args, debugger);
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) LauncherRuntime* runtimeGetRuntime() {
    // One object serves the whole process; callers must not delete it.
    static LauncherRuntimeObject runtime;
    return &runtime;
}
