#pragma once
// The process entry of an executable that carries its program module as
// resource 1111: link the module against the runtime's commands, run it,
// exit with code 0 (or the one the run set, process_exit_code.h).
#include <cstdlib>
#include <string>

#include "shared/host/address_layout.h"
#include "shared/host/command_line.h"
#include "shared/host/linker.h"
#include "shared/host/process_exit_code.h"

// Each runtime's entry, called by the executable's main.
[[noreturn]] void processEntry(int argc, char** argv);

// How a runtime reports a module it cannot run: a message box with this
// caption and the text of the failure, then the exit code (-1, or the one for
// a missing symbol, whose text is "Can't find symbol: " and the name).
struct UnableToRunTexts {
    std::string caption;
    std::string noModule;       // the executable carries no module
    std::string illegalSymbol;  // a module symbol outside its code
    std::string unloadable;     // any other fault of the module
    int missingSymbolExitCode;
};

// The entry of the module linked against `symbols`; reports the failure and
// ends the process when it cannot be linked. `executable` is the path the
// process was started by (argv[0]): when it carries no module, the report
// says how one is stamped into a copy of it, in the words the user types.
void (*linkOwnModule(const SymbolMap& symbols, const UnableToRunTexts& texts, const std::string& executable))();

template <class RuntimeObject>
[[noreturn]] void runOwnModule(RuntimeObject& runtime, void* instance, int argc, char** argv,
                               const UnableToRunTexts& texts) {
    runtime.startup(instance);
    void (*entry)() = linkOwnModule(collectSymbols(runtime), texts, argc > 0 ? argv[0] : "");
    const std::string args = splitProgramArguments(buildCommandLine(argc, argv));
    runtime.execute(entry, args.c_str(), nullptr);
    runtime.shutdown();
    std::exit(processExitCode());
}
