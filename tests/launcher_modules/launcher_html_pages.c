/* An HTML view that loads its first page and then the page KORVO_TEST_PAGE
 * names, printing each completion record and the page then current. */
#include "korvo_launcher.h"

static int view;

/* The data of the view's next record; -1 after a long wait. */
static int nextRecord(void) {
    int deadline = _fmillisecs() + 240000;
    while (_fmillisecs() < deadline) {
        if (_fwaitevent(50) == 0x401 && _feventsource() == view) return _feventdata();
    }
    return -1;
}

static void printRecord(const char* label) {
    printInt(label, nextRecord());
    printText("current=", R(_fhtmlviewcurrenturl(view)));
}

void __MAIN(void) {
    int window = _fcreatewindow(R(_fgetenv(T("KORVO_TEST_TITLE"))), 40, 30, 320, 240, 0, 1);
    view = _fcreatehtmlview(0, 0, 320, 240, window, 2);
    printRecord("blank=");
    _fhtmlviewgo(view, R(_fgetenv(T("KORVO_TEST_PAGE"))));
    printRecord("page=");
}
