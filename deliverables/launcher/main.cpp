// The process entry of Launcher.
#include "guiruntime/host/launcher_entry.h"
#include "shared/host/address_layout.h"

int main(int argc, char** argv) {
    ensureLowAddressLayout(argv);
    launcherMain(argc, argv);
}
