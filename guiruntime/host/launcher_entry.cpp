// The process entry of Launcher. A module that cannot be loaded or linked is
// reported in a message box captioned "Unable to run Korvo Basic module" and
// the process exits with code -1.
#include <signal.h>

#include "guiruntime/host/launcher_runtime_interface.h"
#include "hostlayer/gui/message_box_gtk.h"
#include "shared/host/process_entry.h"

void processEntry(int argc, char** argv) {
    // A child that goes away must not take the launcher with it: writes to a
    // closed pipe fail with EPIPE instead.
    signal(SIGPIPE, SIG_IGN);
    // With a display, message boxes are dialogs; without one they go to stderr.
    host::setMessageBoxPresenter(host::gui::showGtkMessageBox);
    static const UnableToRunTexts texts{
        "Unable to run Korvo Basic module", "Can't find resource", "Illegal symbol value", "Can't load resource", -1,
    };
    runOwnModule(*runtimeGetRuntime(), nullptr, argc, argv, texts);
}
