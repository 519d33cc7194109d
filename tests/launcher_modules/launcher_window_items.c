/* Windows, menus, tab groups and panels without a display: client areas by
 * style, the window commands' state, the menu tree, the item commands on a
 * tab group, a window that goes with the screen open at its making, and the
 * errors of the item and menu commands. The first argument picks the error
 * to end with (the command line keeps its leading blank). */
#include "korvo_graphics.h"

static void printItems(int gadget) {
    int i, n = _fcountgadgetitems(gadget);
    _fwrite(T("items="));
    __krStrTmpFree(1);
    for (i = 0; i < n; ++i) {
        _fwrite(R(_fgadgetitemtext(gadget, i)));
        _fwrite(T(i + 1 < n ? "," : ""));
        __krStrTmpFree(2);
    }
    printInt(" selected=", _fselectedgadgetitem(gadget));
}

static void clientSize(const char* label, int style) {
    int window = _fcreatewindow(T(label), 0, 0, 300, 200, 0, style);
    _fwrite(T(label));
    _fwrite(__krStrFromInt(_fclientwidth(window)));
    _fwrite(T("x"));
    _fprint(__krStrFromInt(_fclientheight(window)));
    __krStrTmpFree(5);
    _ffreegadget(window);
}

void __MAIN(void) {
    KRString* error = _fcommandline(); /* kept: not a temporary */
    int window, root, file, open, tabber, panel, label, owned;

    clientSize("plain=", 1 | 2);
    clientSize("menu=", 1 | 2 | 4);
    clientSize("status=", 1 | 2 | 8);
    clientSize("both=", 15);

    window = _fcreatewindow(T("Items"), 10, 20, 300, 200, 0, 15);
    printInt("active=", _factivewindow() == 0);
    _factivatewindow(window);
    printInt("active=", _factivewindow() == window);
    printInt("status=", _fsetstatustext(window, T("Ready")));
    _fsetminwindowsize(window, -1, 50);
    _fminimizewindow(window);
    printInt("minimized=", _fwindowminimized(window));
    _fmaximizewindow(window);
    printInt("minimized=", _fwindowminimized(window));
    printInt("maximized=", _fwindowmaximized(window));
    _frestorewindow(window);
    printInt("maximized=", _fwindowmaximized(window));

    /* Menus: a tree below the window's root menu. */
    root = _fwindowmenu(window);
    file = _fcreatemenu(T("&File"), 0, root);
    open = _fcreatemenu(T("&Open\tCtrl+O"), 11, file);
    _fcreatemenu(T(""), 0, file);
    _fcheckmenu(open);
    _fdisablemenu(open);
    printInt("checked=", _fmenuchecked(open));
    printInt("enabled=", _fmenuenabled(open));
    _fsetmenutext(open, T("&Load"));
    printText("menu=", R(_fmenutext(open)));
    _fenablemenu(open);
    _funcheckmenu(open);
    printInt("checked=", _fmenuchecked(open));
    printInt("enabled=", _fmenuenabled(open));
    _fupdatewindowmenu(window);

    /* A tab group's items. */
    tabber = _fcreatetabber(10, 10, 200, 150, window, 0);
    _faddgadgetitem(tabber, T("One"), 0, -1);
    _faddgadgetitem(tabber, T("Two"), 0, -1);
    _faddgadgetitem(tabber, T("Three"), 1, -1);
    printItems(tabber);
    _finsertgadgetitem(tabber, 0, T("Zero"), -1);
    _fmodifygadgetitem(tabber, 2, T("2"), -1);
    printItems(tabber);
    _fremovegadgetitem(tabber, 3); /* the selected last one: the new last one */
    printItems(tabber);
    _fselectgadgetitem(tabber, 1);
    _fremovegadgetitem(tabber, 1); /* the one that moves into its place */
    printItems(tabber);
    _fcleargadgetitems(tabber);
    printItems(tabber);
    printInt("tabclient=", _fclientwidth(tabber) < 200 && _fclientheight(tabber) < 150);

    panel = _fcreatepanel(0, 0, 100, 80, tabber, 1);
    printInt("edge=", _fclientwidth(panel));
    _fsetpanelcolor(panel, 255, 0, 0);
    _fsetpanelimage(panel, T("no such file.png"));
    printInt("group=", _fgadgetgroup(panel) == tabber);

    /* A window made while a screen is open goes with the screen. */
    _fgraphics(320, 240, 0, 2);
    owned = _fcreatewindow(T("Owned"), 0, 0, 100, 80, 0, 1);
    _factivatewindow(owned);
    printInt("owned=", _factivewindow() == owned);
    _fendgraphics();
    printInt("owned=", _factivewindow());

    label = _fcreatelabel(T("Label"), 0, 0, 50, 20, window, 0);
    if (__krStrCompare(error, T(" items")) == 0) _fgadgetitemtext(label, 0);
    if (__krStrCompare(error, T(" menu")) == 0) _fcreatemenu(T("Orphan"), 1, 0);
    if (__krStrCompare(error, T(" range")) == 0) _fselectgadgetitem(tabber, 0);
    _ffreegadget(window);
    printInt("active=", _factivewindow());
}
