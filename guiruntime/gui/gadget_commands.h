#pragma once
// The gadget commands, registered after the requesters, and what the command
// families share.
#include "guiruntime/gui/krgadget.h"
#include "guiruntime/string/krstring.h"
#include "shared/host/command_table.h"

void registerGadgetCommands(SymbolAdder add);
// Windows, tab groups and panels; menus.
void registerWindowCommands(SymbolAdder add);
void registerMenuCommands(SymbolAdder add);
// The controls' own commands, registered after the gadget commands.
void registerControlCommands(SymbolAdder add);

KRGadget* castGadget(int handle);
KRGroup* castGroup(int handle);
// Gives a new gadget its shape and text (when not null), shows it and takes
// its layout basis; its handle.
int finishCreation(KRGadget* gadget, int x, int y, int width, int height, KRString* text);
