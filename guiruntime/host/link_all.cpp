/*
 * Fixes the order in which Launcher's commands are registered. linkAll hands one SymbolAdder to
 * each registrar in turn, and each passes its signatures and addresses to it. The language entries
 * go first, then the system groups through system_link, then the gadget, input and 2D commands. No
 * state is kept here, so a new group needs only a call at its place in the order.
 */
#include "guiruntime/host/link_all.h"

#include "guiruntime/event/event_commands.h"
#include "guiruntime/graphics/k2d_buffer.h"
#include "guiruntime/gui/gadget_commands.h"
#include "guiruntime/input/k2d_input.h"
#include "guiruntime/lang/language_link.h"
#include "guiruntime/link/launcher_system_commands.h"

// The system commands, group by group in their registration order; later
// groups (events, timers, fonts, network, sound, joysticks) take
// their places as they come.
void system_link(SymbolAdder add) {
    registerProcessEnvCommands(add);
    registerConsoleCommands(add);
    registerAppCommands(add);
    registerObjectCommands(add);
    registerDebugCommands(add);
    registerMathsCommands(add);
    registerStringCommands(add);
    registerBankCommands(add);
    registerStreamFileCommands(add);
    registerClockCommands(add);
    registerCreateProcessCommand(add);
    registerRequesterCommands(add);
    registerEventCommands(add);
    registerTimerCommands(add);
    registerFontCommands(add);
    registerTcpIpCommands(add);
    registerSoundCommands(add);
    registerNetGameCommands(add);
    registerJoystickCommands(add);
}

void linkAll(SymbolAdder add) {
    language_link(add);
    system_link(add);
    // These are the colour, folder and file requesters; Notify, Confirm and Proceed were
    // registered within system_link.
    registerGuiRequesterCommands(add);
    registerGadgetCommands(add);
    registerWindowCommands(add);
    registerMenuCommands(add);
    registerControlCommands(add);
    registerK2DInputCommands(add);
    k2d_link(add);
}
