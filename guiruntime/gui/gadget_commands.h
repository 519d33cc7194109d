#pragma once
// The gadget commands, registered after the requesters.
#include "runtime/core/host/command_table.h"

void registerGadgetCommands(SymbolAdder add);
// The controls' own commands, registered after the gadget commands.
void registerControlCommands(SymbolAdder add);

class KRGadget;
class KRString;
// Gives a new gadget its shape and text (when not null), shows it and takes
// its layout basis; its handle.
int finishCreation(KRGadget* gadget, int x, int y, int width, int height, KRString* text);
