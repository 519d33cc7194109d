/* An HTML view whose program decides every navigation (style 2): the first
 * page, a local page given by KORVO_TEST_PAGE, a link that the test clicks
 * (cancelled and reported), then Go, Back and Forward, each with its
 * completion record. */
#define RECORD_WAIT_MS 90000
#include "html_view_records.h"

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
