/* A window with a menu bar, a status bar, a tab group of two coloured panels
 * and a panel tiled with a picture, on the display. It prints every menu
 * record and tab choice; a tab choice shows its panel and hides the other.
 * When the window is asked to close it prints the client size and the
 * stretched panel's size after the user's resize, and that the window is
 * still there; the user's way through the menus prints the begin and end of
 * the menu loop. The test clicks, types, resizes and closes. */
#include "korvo_launcher.h"

void __MAIN(void) {
    KRString* title = R(_fgetenv(T("KORVO_TEST_TITLE")));
    int window = _fcreatewindow(title, 40, 30, 360, 260, 0, 15);
    int root = _fwindowmenu(window);
    int file = _fcreatemenu(T("&File"), 0, root);
    int options = _fcreatemenu(T("O&ptions"), 0, root);
    int sound = _fcreatemenu(T("&Sound\tCtrl+S"), 21, options);
    int tabber, pages[2], tiled, deadline;
    _fcreatemenu(T("&Open\tCtrl+O"), 11, file);
    _fcreatemenu(T(""), 0, file);
    _fcreatemenu(T("&Quit"), 12, file);
    _fcheckmenu(sound);
    _fupdatewindowmenu(window);
    _fsetstatustext(window, T("Ready"));

    tabber = _fcreatetabber(10, 10, 200, 150, window, 0);
    _faddgadgetitem(tabber, T("One"), 0, -1);
    _faddgadgetitem(tabber, T("Two"), 0, -1);
    pages[0] = _fcreatepanel(0, 0, 100, 60, tabber, 0);
    _fsetpanelcolor(pages[0], 255, 0, 0);
    pages[1] = _fcreatepanel(0, 0, 100, 60, tabber, 0);
    _fsetpanelcolor(pages[1], 0, 255, 0);
    _fhidegadget(pages[1]);

    tiled = _fcreatepanel(220, 10, 120, 100, window, 0);
    _fsetpanelimage(tiled, R(_fgetenv(T("KORVO_TEST_IMAGE"))));
    _fsetgadgetlayout(tiled, 1, 1, 1, 1);
    _factivategadget(window);

    deadline = _fmillisecs() + 150000;
    while (_fmillisecs() < deadline) {
        int id = _fwaitevent(50);
        if (id == 0x2004 || id == 0x2005) {
            _fprint(T(id == 0x2004 ? "menu loop" : "menu loop ends"));
            __krStrTmpFree(1);
        } else if (id == 0x1001) {
            printInt("menu=", _feventdata());
            printInt("source=", _feventsource());
            printInt("checked=", _fmenuchecked(sound));
        } else if (id == 0x401 && _feventsource() == tabber) {
            int chosen = _feventdata();
            if (chosen == 0 || chosen == 1) {
                _fshowgadget(pages[chosen]);
                _fhidegadget(pages[1 - chosen]);
            }
            printInt("tab=", chosen);
            printInt("selected=", _fselectedgadgetitem(tabber));
        } else if (id == 0x803) {
            printInt("close=", _feventsource() == window);
            printInt("client=", _fclientwidth(window));
            printInt("client=", _fclientheight(window));
            printInt("tiled=", _fgadgetwidth(tiled));
            printInt("tiled=", _fgadgetheight(tiled));
            printInt("alive=", _fgadgetwidth(window));
            break;
        }
    }
}
