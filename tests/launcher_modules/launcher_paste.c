/* A text field and a text area that the test pastes into, some of the text
 * outside Windows-1252. When the window is asked to close, the program
 * prints what it reads back: the field's text and the area's, with CR and
 * LF written as \r and \n, and the area's length. */
#include "korvo_launcher.h"

static void printEscaped(const char* label, KRString* text) {
    text = R(_freplace(text, T("\r"), T("\\r")));
    printText(label, R(_freplace(text, T("\n"), T("\\n"))));
}

void __MAIN(void) {
    KRString* title = R(_fgetenv(T("KORVO_TEST_TITLE")));
    int window = _fcreatewindow(title, 40, 30, 300, 160, 0, 1);
    int field = _fcreatetextfield(10, 10, 280, 26, window, 0);
    int area = _fcreatetextarea(10, 50, 280, 100, window, 0);
    int deadline = _fmillisecs() + 150000;
    while (_fmillisecs() < deadline)
        if (_fwaitevent(50) == 0x803) break;
    printEscaped("field=", R(_ftextfieldtext(field)));
    printEscaped("area=", R(_ftextareatext(area, 0, -1, 1)));
    printInt("len=", _ftextarealen(area, 1));
}
