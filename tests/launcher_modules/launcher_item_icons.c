/* Items with icons on the display: a tab group, a combo box, a list box and
 * a tree view show icons from one strip (KORVO_TEST_ICONS), some set before
 * the strip and some after; an item without an icon, or added while its
 * gadget had no strip, shows none. The program waits for the window's close
 * request and prints that it came. */
#include "korvo_launcher.h"

void __MAIN(void) {
    KRString* title = R(_fgetenv(T("KORVO_TEST_TITLE")));
    int window = _fcreatewindow(title, 40, 30, 420, 300, 0, 1);
    int strip = _floadiconstrip(R(_fgetenv(T("KORVO_TEST_ICONS"))));
    int tabber, combo, list, tree, alpha, deadline;

    /* Icons 0 to 5: red, green, blue, yellow, cyan, magenta. */
    tabber = _fcreatetabber(10, 10, 200, 120, window, 0);
    _fsetgadgeticonstrip(tabber, strip);
    _faddgadgetitem(tabber, T("One"), 1, 5);
    _faddgadgetitem(tabber, T("Two"), 0, -1);

    combo = _fcreatecombobox(220, 10, 190, 30, window, 0);
    _fsetgadgeticonstrip(combo, strip);
    _faddgadgetitem(combo, T("plain"), 0, -1);
    _faddgadgetitem(combo, T("red"), 1, 0);

    /* "early" comes before the strip: it shows no icon. */
    list = _fcreatelistbox(220, 50, 190, 100, window, 0);
    _faddgadgetitem(list, T("early"), 0, 5);
    _fsetgadgeticonstrip(list, strip);
    _faddgadgetitem(list, T("first"), 0, 1);
    _faddgadgetitem(list, T("second"), 0, 2);
    _faddgadgetitem(list, T("third"), 0, -1);
    _fmodifygadgetitem(list, 2, T("cyan"), 4);
    _fmodifygadgetitem(list, 1, T("still green"), -1);

    /* The tree takes its strip after its nodes. */
    tree = _fcreatetreeview(10, 140, 200, 150, window, 0);
    alpha = _faddtreeviewnode(T("alpha"), _ftreeviewroot(tree), 3);
    _faddtreeviewnode(T("beta"), alpha, 2);
    _faddtreeviewnode(T("gamma"), _ftreeviewroot(tree), -1);
    _fexpandtreeviewnode(alpha);
    _fsetgadgeticonstrip(tree, strip);

    deadline = _fmillisecs() + 150000;
    while (_fmillisecs() < deadline) {
        if (_fwaitevent(50) == 0x803) {
            printInt("closed=", _feventsource() == window);
            break;
        }
    }
    _ffreeiconstrip(strip);
}
