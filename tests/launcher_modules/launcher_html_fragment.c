/* An HTML view whose program decides every navigation (style 2) loads the
 * page KORVO_TEST_PAGE, marks it with a script, goes to a fragment of it
 * and back, printing each record, the page then current and the view's
 * status; then it waits KORVO_TEST_WAIT_MS, printing the number of records
 * that came meanwhile, and has the page report its mark by a navigation,
 * which the program cancels and prints. */
#define RECORD_WAIT_MS 90000
#include "html_view_records.h"

static KRString* page(const char* fragment) {
    return __krStrConcat(R(_fgetenv(T("KORVO_TEST_PAGE"))), T(fragment));
}

static void printStep(const char* label) {
    printRecord(label);
    printInt("status=", _fhtmlviewstatus(view));
}

void __MAIN(void) {
    int window = _fcreatewindow(R(_fgetenv(T("KORVO_TEST_TITLE"))), 40, 30, 320, 240, 0, 1);
    view = _fcreatehtmlview(0, 0, 320, 240, window, 2);
    printRecord("blank=");
    _fhtmlviewgo(view, page(""));
    printStep("page=");
    _fhtmlviewrun(view, T("window.mark = 'kept'"));
    _fhtmlviewgo(view, page("#end"));
    printStep("fragment=");
    _fhtmlviewback(view);
    printStep("back=");

    int records = 0;
    int until = _fmillisecs() + __krStrToInt(R(_fgetenv(T("KORVO_TEST_WAIT_MS"))));
    while (_fmillisecs() < until) {
        if (_fwaitevent(50) == 0x401 && _feventsource() == view) ++records;
    }
    printInt("meanwhile=", records);
    _fhtmlviewrun(view, T("location.href = 'mark.html?' + window.mark"));
    printInt("mark=", nextRecord());
    printText("event=", R(_fhtmlvieweventurl(view)));
}
