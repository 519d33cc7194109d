// The menu commands: menus form a tree below a window's root menu, and reach
// its menu bar through UpdateWindowMenu.
#include "guiruntime/gui/gadget_commands.h"
#include "guiruntime/gui/gadget_items.h"
#include "shared/run/command_thunk.h"

namespace {

// Lets a program build menus and read or change their text, check mark and enabled state through
// integer handles. Each command resolves its handle with castMenu before it touches the menu. The
// check and enable commands then only set a flag on the object, which the query commands read back
// as 1 or 0. registerMenuCommands ties each function to the name and signature a program calls.
KRMenu* castMenu(int handle) {
    return castHandle<KRMenu>(handle, "Menu");
}

int createMenu(KRString* text, int id, int parent) {
    KRMenu* p = castMenu(parent);
    return handleOf(new KRMenu(text, id, p));
}

void setMenuText(int menu, KRString* text) {
    castMenu(menu)->setText(text);
}

void checkMenu(int menu) {
    castMenu(menu)->checked = true;
}

void uncheckMenu(int menu) {
    castMenu(menu)->checked = false;
}

void enableMenu(int menu) {
    castMenu(menu)->enabled = true;
}

void disableMenu(int menu) {
    castMenu(menu)->enabled = false;
}

KRString* menuText(int menu) {
    return castMenu(menu)->text.share();
}

int menuChecked(int menu) {
    return castMenu(menu)->checked ? 1 : 0;
}

int menuEnabled(int menu) {
    return castMenu(menu)->enabled ? 1 : 0;
}

}  // namespace

void registerMenuCommands(SymbolAdder add) {
    // The sign before a name gives the result and the later signs the parameters in order: % is an
    // int, $ a KRString*, and no leading sign means void. Each string must therefore match its
    // function's C++ signature.
    registerCommand<createMenu>(add, "%CreateMenu$text%menu_id%parent_menu");
    registerCommand<setMenuText>(add, "SetMenuText%menu$text");
    registerCommand<checkMenu>(add, "CheckMenu%menu");
    registerCommand<uncheckMenu>(add, "UncheckMenu%menu");
    registerCommand<enableMenu>(add, "EnableMenu%menu");
    registerCommand<disableMenu>(add, "DisableMenu%menu");
    registerCommand<menuText>(add, "$MenuText%menu");
    registerCommand<menuChecked>(add, "%MenuChecked%menu");
    registerCommand<menuEnabled>(add, "%MenuEnabled%menu");
}
