#pragma once
// Every module of Launcher, registered in one place and in one order before
// the program runs. Later drivers add their line to the table.
class KRModule;

void registerModules();

// Each module's one instance, made (and so registered) on the first call.
KRModule& userLibsModule();
KRModule& stringModule();
KRModule& eventDriverModule();
KRModule& catchFilterModule();
KRModule& timerDriverModule();
KRModule& k2dEventFilterModule();
KRModule& fontDriverModule();
KRModule& guiDriverModule();
KRModule& tcpIpModule();
KRModule& netGameModule();
KRModule& joystickModule();
KRModule& audioDriverModule();
// The DirectDraw graphics configuration (its movie driver too) and the K2D
// graphics module.
void graphicsModules();
