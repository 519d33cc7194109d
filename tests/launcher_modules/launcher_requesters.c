/* Message boxes: Notify, Confirm and Proceed, answered by the test's script,
 * captioned with the application title; the text is Windows-1252. */
#include "korvo_launcher.h"

void __MAIN(void) {
    _fapptitle(T("Requesters"));
    _fnotify(T("Saved \x80 5"), 0);
    printInt("confirm1=", _fconfirm(T("Go on?"), 1));
    printInt("confirm2=", _fconfirm(T("Really?"), 0));
    printInt("proceed1=", _fproceed(T("Save?"), 0));
    printInt("proceed2=", _fproceed(T("Save?"), 0));
    printInt("proceed3=", _fproceed(T("Save?"), 0));

    /* Without a display the choosers answer as cancelled. */
    printInt("red=", _frequestedred());
    printInt("color=", _frequestcolor(1, 2, 3));
    printInt("green=", _frequestedgreen());
    printInt("blue=", _frequestedblue());
    printText("dir=", _frequestdir(T("Folder"), T("/tmp")));
    printText("file=", _frequestfile(T("File"), T("png,bmp"), 1, T("")));
}
