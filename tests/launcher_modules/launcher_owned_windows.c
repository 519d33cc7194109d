/* Windows with an owner: one made in a group (the owner window) and one made
 * while a windowed screen is open. The owner has no menu bar until
 * UpdateWindowMenu gives it its menu; it prints its client height before and
 * after, then every menu record, until the owner is asked to close. */
#include "korvo_graphics.h"

void __MAIN(void) {
    KRString* title = R(_fgetenv(T("KORVO_TEST_TITLE")));
    int owner = _fcreatewindow(R(__krStrConcat(title, T(" owner"))), 40, 30, 300, 200, 0, 1);
    int root = _fwindowmenu(owner);
    int file = _fcreatemenu(T("&File"), 0, root);
    int deadline;
    _fcreatemenu(T("&Quit"), 12, file);
    _fcreatewindow(R(__krStrConcat(title, T(" in group"))), 80, 60, 200, 100, owner, 1);
    _fapptitle(R(__krStrConcat(title, T(" screen"))));
    _fgraphics(160, 120, 32, 2);
    _fcreatewindow(R(__krStrConcat(title, T(" on screen"))), 120, 90, 200, 100, 0, 1);
    printInt("client=", _fclientheight(owner));
    _fupdatewindowmenu(owner);
    printInt("client=", _fclientheight(owner));
    _factivategadget(owner);

    deadline = _fmillisecs() + 150000;
    while (_fmillisecs() < deadline) {
        int id = _fwaitevent(50);
        if (id == 0x1001) printInt("menu=", _feventdata());
        if (id == 0x803 && _feventsource() == owner) break;
    }
}
