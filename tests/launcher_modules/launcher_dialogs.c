/* Two message boxes shown as dialogs, told apart by their captions, then the
 * colour, folder and file requesters. */
#include "korvo_launcher.h"

void __MAIN(void) {
    _fapptitle(T("Proceed box"));
    printInt("proceed=", _fproceed(T("Save the game?"), 0));
    _fapptitle(T("Confirm box"));
    printInt("confirm=", _fconfirm(T("Quit?"), 1));
    printInt("color=", _frequestcolor(10, 20, 30));
    printText("dir=", _frequestdir(T("Folder box"), T("/tmp")));
    printText("file=", _frequestfile(T("File box"), T("txt"), 0, T("")));
}
