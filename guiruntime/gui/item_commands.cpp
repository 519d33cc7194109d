// The item commands of tab groups, combo boxes and list boxes.
#include "guiruntime/gui/gadget_commands.h"
#include "guiruntime/gui/gadget_items.h"
#include "guiruntime/gui/group_gadgets.h"
#include "guiruntime/run/run_step.h"
#include "runtime/core/run/command_thunk.h"

namespace {

// "Invalid Gadget type" for gadgets without items.
KRItemGadget* castItems(int handle) {
    auto* gadget = dynamic_cast<KRItemGadget*>(castGadget(handle));
    if (!gadget) raiseError("Invalid Gadget type");
    return gadget;
}

void clearGadgetItems(int gadget) {
    castItems(gadget)->clearItems();
}

void addGadgetItem(int gadget, KRString* item, int select, int icon) {
    KRItemGadget* g = castItems(gadget);
    g->addItem(item, icon);
    if (select) g->selectItem(g->items->count() - 1);
}

void insertGadgetItem(int gadget, int index, KRString* item, int icon) {
    castItems(gadget)->insertItem(index, item, icon);
}

void modifyGadgetItem(int gadget, int index, KRString* item, int icon) {
    castItems(gadget)->modifyItem(index, item, icon);
}

void removeGadgetItem(int gadget, int index) {
    castItems(gadget)->removeItem(index);
}

void selectGadgetItem(int gadget, int index) {
    castItems(gadget)->selectItem(index);
}

KRString* gadgetItemText(int gadget, int index) {
    return castItems(gadget)->items->text(index);
}

int countGadgetItems(int gadget) {
    return castItems(gadget)->items->count();
}

int selectedGadgetItem(int gadget) {
    return castItems(gadget)->items->selected();
}

}  // namespace

void registerItemCommands(SymbolAdder add) {
    registerCommand<clearGadgetItems>(add, "ClearGadgetItems%gadget");
    registerCommand<addGadgetItem>(add, "AddGadgetItem%gadget$item%select=0%icon=-1");
    registerCommand<insertGadgetItem>(add, "InsertGadgetItem%gadget%index$item%icon=-1");
    registerCommand<modifyGadgetItem>(add, "ModifyGadgetItem%gadget%index$item%icon=-1");
    registerCommand<removeGadgetItem>(add, "RemoveGadgetItem%gadget%index");
    registerCommand<selectGadgetItem>(add, "SelectGadgetItem%gadget%index");
    registerCommand<gadgetItemText>(add, "$GadgetItemText%gadget%index");
    registerCommand<countGadgetItems>(add, "%CountGadgetItems%gadget");
    registerCommand<selectedGadgetItem>(add, "%SelectedGadgetItem%gadget");
}
