#include "guiruntime/host/link_all.h"

#include "guiruntime/lang/language_link.h"
#include "guiruntime/run/system_commands.h"

void system_link(SymbolAdder add) {
    registerConsoleCommands(add);
    registerAppCommands(add);
    registerObjectCommands(add);
    registerDebugCommands(add);
    registerMathsCommands(add);
    registerStringCommands(add);
    registerClockCommands(add);
}

void linkAll(SymbolAdder add) {
    language_link(add);
    system_link(add);
}
