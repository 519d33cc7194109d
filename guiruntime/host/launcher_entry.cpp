#include "guiruntime/host/launcher_entry.h"

#include <signal.h>

#include <cstdlib>
#include <string>

#include "guiruntime/host/runtime_interface.h"
#include "hostlayer/base/message_box.h"
#include "hostlayer/gui/message_box_gtk.h"
#include "shared/host/command_line.h"
#include "shared/host/linker.h"
#include "shared/host/module_resource.h"

namespace {

[[noreturn]] void unableToRun(const std::string& text) {
    host::MessageBoxRequest request;
    request.caption = "Unable to run Korvo Basic module";
    request.text = text;
    host::showMessageBox(request);
    std::_Exit(-1);
}

}  // namespace

void launcherMain(int argc, char** argv) {
    // A child that goes away must not take the launcher with it: writes to a
    // closed pipe fail with EPIPE instead.
    signal(SIGPIPE, SIG_IGN);
    // With a display, message boxes are dialogs; without one they go to stderr.
    host::setMessageBoxPresenter(host::gui::showGtkMessageBox);
    Runtime* runtime = runtimeGetRuntime();
    runtime->startup(nullptr);

    const SymbolMap symbols = collectSymbols(*runtime);
    auto module = ownProgramModule();
    if (!module) unableToRun("Can't find resource");
    const LinkResult linked = linkModule(*module, symbols);
    if (linked.status == LinkResult::Status::MissingSymbol) unableToRun("Can't find symbol: " + linked.missingSymbol);
    if (linked.status == LinkResult::Status::IllegalSymbol) unableToRun("Illegal symbol value");
    if (linked.status != LinkResult::Status::Linked) unableToRun("Can't load resource");

    const std::string args = splitProgramArguments(buildCommandLine(argc, argv));
    runtime->execute(reinterpret_cast<void (*)()>(linked.code), args.c_str(), nullptr);
    runtime->shutdown();
    std::exit(0);
}
