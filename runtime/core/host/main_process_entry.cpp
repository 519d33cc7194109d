// The process entry of Main.
#include "shared/host/process_entry.h"

#include "runtime/core/host/main_runtime_interface.h"

SymbolMap collectRuntimeSymbols() {
    return collectSymbols(*runtimeGetRuntime());
}

void processEntry(int argc, char** argv) {
    // The symbol is weak, so the program still links where the linker does not define it; the
    // address handed to runOwnModule is then null.
    extern char __executable_start __attribute__((weak));
    static const UnableToRunTexts texts{
        "", "Unable to run Korvo Basic module", "Unable to run Korvo Basic module",
        "Unable to run Korvo Basic module", 0,
    };
    runOwnModule(*runtimeGetRuntime(), &__executable_start, argc, argv, texts);
}
