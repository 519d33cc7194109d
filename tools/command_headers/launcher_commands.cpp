// Writes korvo_launcher_commands.h, the commands of Launcher.
#include "guiruntime/host/link_all.h"
#include "tools/command_headers/command_header.h"

int main(int argc, char** argv) {
    return writeCommandHeader(argc, argv, linkAll, {"KORVO_LAUNCHER_COMMANDS_H", "KRString", "Launcher"});
}
