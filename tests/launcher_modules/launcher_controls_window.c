/* Controls on the display, driven by the test: each gadget-action record is
 * printed as "name=data" until the Done button is clicked; then the text
 * area's text and length and the text field's text. A disabled button, a disabled tool-bar button and
 * a hidden slider must give nothing. */
#include "korvo_launcher.h"

static int radio1, radio2, check, checked, field, slider, combo, list, tree, alpha, area, off, hidden, done, tools;

static const char* nameOf(int source) {
    if (source == radio1) return "radio1=";
    if (source == radio2) return "radio2=";
    if (source == check) return "check=";
    if (source == checked) return "checked=";
    if (source == field) return "field=";
    if (source == slider) return "slider=";
    if (source == combo) return "combo=";
    if (source == list) return "list=";
    if (source == tree) return "tree=";
    if (source == area) return "area=";
    if (source == off) return "off=";
    if (source == hidden) return "hidden=";
    if (source == done) return "done=";
    if (source == tools) return "tool=";
    return "other=";
}

void __MAIN(void) {
    KRString* title = R(_fgetenv(T("KORVO_TEST_TITLE")));
    int window = _fcreatewindow(title, 40, 30, 420, 300, 0, 1);
    check = _fcreatebutton(T("Check"), 10, 10, 120, 24, window, 2);
    checked = _fcreatebutton(T("Checked"), 10, 40, 120, 24, window, 2);
    _fsetbuttonstate(checked, 1);
    field = _fcreatetextfield(140, 10, 70, 26, window, 0);
    slider = _fcreateslider(10, 80, 200, 20, window, 1);
    _fsetsliderrange(slider, 10, 100);
    combo = _fcreatecombobox(10, 110, 200, 30, window, 0);
    _faddgadgetitem(combo, T("one"), 1, -1);
    _faddgadgetitem(combo, T("two"), 0, -1);
    _faddgadgetitem(combo, T("three"), 0, -1);
    list = _fcreatelistbox(220, 10, 190, 80, window, 0);
    _faddgadgetitem(list, T("first"), 0, -1);
    _faddgadgetitem(list, T("second"), 0, -1);
    tree = _fcreatetreeview(220, 100, 190, 90, window, 0);
    alpha = _faddtreeviewnode(T("alpha"), _ftreeviewroot(tree), -1);
    _faddtreeviewnode(T("beta"), _ftreeviewroot(tree), -1);
    area = _fcreatetextarea(10, 150, 200, 80, window, 0);
    off = _fcreatebutton(T("Off"), 220, 200, 90, 30, window, 1);
    _fdisablegadget(off);
    hidden = _fcreateslider(220, 240, 90, 20, window, 1);
    _fsetsliderrange(hidden, 10, 100);
    _fhidegadget(hidden);
    done = _fcreatebutton(T("Done"), 320, 200, 90, 30, window, 1);
    /* Two radio buttons of one group, both unchecked at first. */
    radio1 = _fcreatebutton(T("One"), 320, 240, 90, 24, window, 3);
    radio2 = _fcreatebutton(T("Two"), 320, 270, 90, 24, window, 3);
    printInt("radios=", _fbuttonstate(radio1) + _fbuttonstate(radio2));
    /* Formats across a line break: the first line and its break bold red,
     * the second line blue. */
    int notes = _fcreatetextarea(10, 240, 200, 55, window, 0);
    _faddtextareatext(notes, T("Red red\r\nBlue blue"));
    _fformattextareatext(notes, 255, 0, 0, 1, 0, 9, 1);
    _fformattextareatext(notes, 0, 0, 255, 0, 1, 1, 2);

    /* A tool bar of five icons across the top of a second window. */
    int second = _fcreatewindow(__krStrConcat(title, T(" tools")), 500, 30, 240, 80, 0, 1);
    tools = _fcreatetoolbar(R(_fgetenv(T("KORVO_TEST_ICONS"))), 0, 0, 0, 0, second, 0);
    _fdisabletoolbaritem(tools, 0);
    _fsettoolbartips(tools, T("red,green,blue"));

    int deadline = _fmillisecs() + 150000;
    while (_fmillisecs() < deadline) {
        int id = _fwaitevent(50);
        if (id == 0x2004 || id == 0x2005) _fwrite(T(id == 0x2004 ? "loop begins\n" : "loop ends\n"));
        if (id != 0x401) continue;
        int source = _feventsource();
        _fwrite(T(nameOf(source)));
        if (source == tree) {
            printInt("", _feventdata());
            printInt("selected alpha=", _fselectedtreeviewnode(tree) == alpha);
        } else {
            printInt("", _feventdata());
        }
        __krStrTmpFree(1);
        if (source == done) break;
    }
    KRString* text = R(_ftextareatext(area, 0, -1, 1));
    text = R(_freplace(text, T("\r"), T("\\r")));
    printText("text=", R(_freplace(text, T("\n"), T("\\n"))));
    printInt("len=", _ftextarealen(area, 1));
    printText("field text=", R(_ftextfieldtext(field)));
    printInt("state=", _fbuttonstate(check));
    printInt("slider value=", _fslidervalue(slider));
    printInt("combo selected=", _fselectedgadgetitem(combo));
    printInt("tools width=", _fgadgetwidth(tools) == _fclientwidth(second));
    printInt("radio1 state=", _fbuttonstate(radio1));
    printInt("radio2 state=", _fbuttonstate(radio2));
}
