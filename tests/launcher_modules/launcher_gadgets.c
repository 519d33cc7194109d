/* Gadgets without a display: client areas, the layout of children when the
 * window is resized, text and state read back, the default and a requested
 * font, and freeing a window with its children. */
#include "korvo_launcher.h"

/* "label x y width height" on one line. */
static void printShape(const char* label, int gadget) {
    _fwrite(T(label));
    _fwrite(__krStrFromInt(_fgadgetx(gadget)));
    _fwrite(T(" "));
    _fwrite(__krStrFromInt(_fgadgety(gadget)));
    _fwrite(T(" "));
    _fwrite(__krStrFromInt(_fgadgetwidth(gadget)));
    _fwrite(T(" "));
    _fprint(__krStrFromInt(_fgadgetheight(gadget)));
    __krStrTmpFree(8);
}

void __MAIN(void) {
    int window = _fcreatewindow(T("Gadgets"), 10, 20, 400, 300, 0, 15);
    printInt("client=", _fclientwidth(window));
    printInt("client=", _fclientheight(window));

    /* Stretches with the window on both axes; keeps to the bottom right. */
    int stretched = _fcreatetextfield(20, 40, 100, 50, window, 0);
    _fsetgadgetlayout(stretched, 1, 1, 1, 1);
    int corner = _fcreatebutton(T("OK"), 290, 230, 100, 20, window, 2);
    _fsetgadgetlayout(corner, 0, 1, 0, 1);
    int label = _fcreatelabel(T("Name \x80"), 10, 10, 100, 20, window, 0);
    _fsetgadgetshape(window, 10, 20, 600, 400);
    printShape("stretched=", stretched);
    printShape("corner=", corner);
    printShape("label=", label);

    _fsetgadgettext(stretched, T("typed"));
    printText("field=", R(_ftextfieldtext(stretched)));
    printText("label=", R(_fgadgettext(label)));
    _fsetbuttonstate(corner, 1);
    printInt("check=", _fbuttonstate(corner));
    printInt("group=", _fgadgetgroup(label) == window);
    printInt("font=", _ffontsize(_fgadgetfont(label)));

    int framed = _fcreatewindow(T(""), 0, 0, 200, 100, 0, 1 | 8 | 32);
    printInt("inner=", _fclientwidth(framed));
    printInt("inner=", _fclientheight(framed));
    printInt("outer=", _fgadgetheight(framed));

    int font = _frequestfont();
    printText("requested=", R(_ffontname(font)));
    printInt("size=", _ffontsize(font));
    printInt("style=", _ffontstyle(font));
    _fsetenv(T("KORVO_FONT_REQUEST_ANSWER"), T("cancel"));
    printInt("cancelled=", _frequestfont());

    /* The window takes its children with it: the label's handle is dead. */
    _ffreegadget(window);
    printInt("label=", _fgadgetx(label));
}
