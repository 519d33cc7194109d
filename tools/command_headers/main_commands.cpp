// Writes korvo_commands.h, the commands of Main.
#include "runtime/core/run/main_run_step.h"
#include "tools/command_headers/command_header.h"

int main(int argc, char** argv) {
    return writeCommandHeader(argc, argv, runtime_link, {"KORVO_COMMANDS_H", "krStr", "Main"});
}
