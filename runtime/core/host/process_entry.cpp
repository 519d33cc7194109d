/*
 * Starts the runtime, links the executable's own program module against the symbols the runtime
 * offers, runs the linked code and exits with code 0. Startup comes before the symbols are
 * collected, and the module is linked before the command line is built. A module that cannot be
 * loaded or linked ends the process after a message box, without reaching execute or shutdown.
 */
#include "runtime/core/host/process_entry.h"

#include <cstdlib>
#include <string>

#include "hostlayer/base/message_box.h"
#include "runtime/core/host/runtime_interface.h"
#include "shared/host/command_line.h"
#include "shared/host/linker.h"
#include "shared/host/module_resource.h"

namespace {

[[noreturn]] void failWith(const std::string& text, int exitCode) {
    host::MessageBoxRequest request;
    request.text = text;
    host::showMessageBox(request);
    // _Exit runs no static destructors or atexit handlers, so the process ends here with the
    // runtime started but not shut down.
    std::_Exit(exitCode);
}

}  // namespace

SymbolMap collectRuntimeSymbols() {
    return collectSymbols(*runtimeGetRuntime());
}

void krWinMain(int argc, char** argv) {
    extern char __executable_start __attribute__((weak));
    void* const instance = &__executable_start;
    Runtime* runtime = runtimeGetRuntime();
    runtime->startup(instance);

    // Every symbol the commands offer, then the module from our resources.
    const SymbolMap runtimeSymbols = collectRuntimeSymbols();
    auto module = ownProgramModule();
    if (!module) failWith("Unable to run Korvo Basic module", -1);
    LinkResult linked = linkModule(*module, runtimeSymbols);
    if (linked.status == LinkResult::Status::MissingSymbol)
        failWith("Can't find symbol: " + linked.missingSymbol, 0);
    if (linked.status != LinkResult::Status::Linked) failWith("Unable to run Korvo Basic module", -1);

    const std::string args = splitProgramArguments(buildCommandLine(argc, argv));
    runtime->execute(reinterpret_cast<void (*)()>(linked.code), args.c_str(), nullptr);
    runtime->shutdown();
    std::exit(0);
}
