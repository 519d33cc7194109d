/* Two message boxes shown as dialogs, told apart by their captions. */
#include "korvo_launcher.h"

void __MAIN(void) {
    _fapptitle(T("Proceed box"));
    printInt("proceed=", _fproceed(T("Save the game?"), 0));
    _fapptitle(T("Confirm box"));
    printInt("confirm=", _fconfirm(T("Quit?"), 1));
}
