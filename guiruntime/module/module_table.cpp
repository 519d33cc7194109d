/*
 * Builds the module list once by calling each accessor, later calls doing nothing; a module made
 * later is linked ahead of earlier ones.
 */
#include "guiruntime/module/module_table.h"

void registerModules() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    userLibsModule();
    stringModule();
    eventDriverModule();
    catchFilterModule();
    timerDriverModule();
    k2dEventFilterModule();
    fontDriverModule();
    guiDriverModule();
    tcpIpModule();
    netGameModule();
    joystickModule();
    audioDriverModule();
    graphicsModules();
}
