// The Runtime object of Launcher.
#include <ostream>

#include "guiruntime/host/link_all.h"
#include "guiruntime/host/runtime_interface.h"
#include "guiruntime/run/run_step.h"
#include "shared/host/command_table.h"
#include "shared/math/fpu_precision.h"

namespace {

__attribute__((stdcall)) void addLauncherSymbol(const char* signature, void* address);

CommandTable& commandTable() {
    static CommandTable table(linkAll, addLauncherSymbol);
    return table;
}

__attribute__((stdcall)) void addLauncherSymbol(const char* signature, void* address) {
    commandTable().add(signature, address);
}

class LauncherRuntime final : public Runtime {
public:
    int version() override { return 0x10008B; }
    const char* nextSym() override { return commandTable().next(); }
    int symValue(const char* sym) override { return commandTable().value(sym); }
    void startup(void*) override {}
    void shutdown() override { commandTable().clear(); }
    void asyncStop() override {}
    void asyncRun() override {}
    void asyncEnd() override {}
    void checkMem(std::streambuf*) override {}
    void execute(void (*entry)(), const char* args, KRDebugger* debugger) override {
        const unsigned short saved = readControlWord();
        writeControlWord(kProgramControlWord);
        runProgram(entry, args, debugger);
        writeControlWord(saved);
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) Runtime* runtimeGetRuntime() {
    static LauncherRuntime runtime;
    return &runtime;
}
