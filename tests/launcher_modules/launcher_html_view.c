/* An HTML view whose program decides every navigation (style 2): the first
 * page, a local page given by KORVO_TEST_PAGE, a link that the test clicks
 * (cancelled and reported), then Go, Back and Forward, each with its
 * completion record. */
#include "korvo_launcher.h"

static int view;

/* The data of the view's next record; -1 after a long wait. */
static int nextRecord(void) {
    int deadline = _fmillisecs() + 90000;
    while (_fmillisecs() < deadline) {
        if (_fwaitevent(50) == 0x401 && _feventsource() == view) return _feventdata();
    }
    return -1;
}

static void printRecord(const char* label) {
    int data = nextRecord();
    printInt(label, data);
    printText("current=", R(_fhtmlviewcurrenturl(view)));
}

void __MAIN(void) {
    KRString* title = R(_fgetenv(T("KORVO_TEST_TITLE")));
    int window = _fcreatewindow(title, 40, 30, 320, 240, 0, 1);
    view = _fcreatehtmlview(0, 0, 320, 240, window, 2);
    printRecord("blank=");
    _fhtmlviewgo(view, R(_fgetenv(T("KORVO_TEST_PAGE"))));
    printInt("status=", _fhtmlviewstatus(view));
    printRecord("page=");
    printInt("status=", _fhtmlviewstatus(view));
    /* The test clicks the link now. */
    printInt("link=", nextRecord());
    KRString* link = R(_fhtmlvieweventurl(view));
    printText("event=", link);
    printText("current=", R(_fhtmlviewcurrenturl(view)));
    _fhtmlviewgo(view, link);
    printRecord("go=");
    _fhtmlviewback(view);
    printRecord("back=");
    _fhtmlviewforward(view);
    printRecord("forward=");
}
