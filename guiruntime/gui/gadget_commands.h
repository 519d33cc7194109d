#pragma once
// The gadget commands, registered after the requesters, and what the command
// families share.
#include "guiruntime/gui/krgadget.h"
#include "guiruntime/string/krstring.h"
#include "runtime/core/host/command_table.h"

void registerGadgetCommands(SymbolAdder add);
// Windows, tab groups and panels; menus; the items of tab groups, combo
// boxes and list boxes.
void registerWindowCommands(SymbolAdder add);
void registerMenuCommands(SymbolAdder add);
void registerItemCommands(SymbolAdder add);

inline KRGadget* castGadget(int handle) {
    return castHandle<KRGadget>(handle, "Gadget");
}

inline KRGroup* castGroup(int handle) {
    return castHandle<KRGroup>(handle, "Group Gadget");
}

// Shape, text, shown, and the layout basis taken last.
template <class T>
int finishCreation(T* gadget, int x, int y, int width, int height, KRString* text) {
    gadget->setShape(x, y, width, height);
    if (text) gadget->setText(text);
    gadget->setVisible(true);
    gadget->captureLayoutBasis();
    return handleOf(gadget);
}
