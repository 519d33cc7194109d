// The item commands of gadgets that show a list of items (combo boxes and
// list boxes): the gadget's item operations and its item array.
#include "guiruntime/errors/launcher_errors.h"
#include "guiruntime/gui/krcontrols.h"
#include "guiruntime/string/krstring.h"
#include "shared/run/command_thunk.h"

void registerItemCommands(SymbolAdder add);

namespace {

// "Invalid Gadget type" for a gadget without items; does not return.
KRItemGadget* castItems(int handle) {
    // This casts sideways: KRItemGadget does not derive from KRGadget, but a combo box, a list box
    // or a tab group inherits from both, so tab groups pass here too.
    auto* items = dynamic_cast<KRItemGadget*>(castHandle<KRGadget>(handle, "Gadget"));
    if (!items) raiseError("Invalid Gadget type");
    return items;
}

void clearGadgetItems(int gadget) {
    // Changes go through the gadget's virtual operations and not straight to the array, so that a
    // derived gadget can update what it shows as well; the queries below read the array directly.
    castItems(gadget)->clear();
}

void addGadgetItem(int gadget, KRString* item, int select, int icon) {
    KRItemGadget* g = castItems(gadget);
    g->add(item, icon);
    // The item was just appended, so its index is the new count less one: added to three items, it
    // is number 3. Selecting before the add would pick the previous last item.
    if (select) g->select(g->items->count() - 1);
}

void insertGadgetItem(int gadget, int index, KRString* item, int icon) {
    castItems(gadget)->insert(index, item, icon);
}

void modifyGadgetItem(int gadget, int index, KRString* item, int icon) {
    castItems(gadget)->modify(index, item, icon);
}

void removeGadgetItem(int gadget, int index) {
    castItems(gadget)->remove(index);
}

void selectGadgetItem(int gadget, int index) {
    // A negative index clears the selection in the base version; one at or past the count raises
    // the item list's range error.
    castItems(gadget)->select(index);
}

KRString* gadgetItemText(int gadget, int index) {
    return castItems(gadget)->items->text(index);
}

int countGadgetItems(int gadget) {
    return castItems(gadget)->items->count();
}

int selectedGadgetItem(int gadget) {
    // Answers -1 when nothing is selected.
    return castItems(gadget)->items->selected();
}

}  // namespace

void registerItemCommands(SymbolAdder add) {
    registerCommand<clearGadgetItems>(add, "ClearGadgetItems%gadget");
    // An icon left out arrives as -1. The base item operations ignore the icon, so it matters only
    // to gadgets that override them.
    registerCommand<addGadgetItem>(add, "AddGadgetItem%gadget$item%select=0%icon=-1");
    registerCommand<insertGadgetItem>(add, "InsertGadgetItem%gadget%index$item%icon=-1");
    registerCommand<modifyGadgetItem>(add, "ModifyGadgetItem%gadget%index$item%icon=-1");
    registerCommand<removeGadgetItem>(add, "RemoveGadgetItem%gadget%index");
    registerCommand<selectGadgetItem>(add, "SelectGadgetItem%gadget%index");
    registerCommand<gadgetItemText>(add, "$GadgetItemText%gadget%index");
    registerCommand<countGadgetItems>(add, "%CountGadgetItems%gadget");
    registerCommand<selectedGadgetItem>(add, "%SelectedGadgetItem%gadget");
}
