#include "guiruntime/host/link_all.h"

#include "guiruntime/event/event_commands.h"
#include "guiruntime/input/k2d_input.h"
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
    registerEventCommands(add);
    registerTimerCommands(add);
    registerFontCommands(add);
}

void linkAll(SymbolAdder add) {
    language_link(add);
    system_link(add);
    registerK2DInputCommands(add);
}
