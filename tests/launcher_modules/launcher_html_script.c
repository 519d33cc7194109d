/* An HTML view whose program decides every navigation (style 2), on pages of
 * the folder KORVO_TEST_PAGES: "ask.html" raises script dialogs and reports
 * their answers by a navigation, which the program cancels and prints;
 * "stuck.html" loads, then never finishes its script, nor does a script that
 * HtmlViewRun starts; after each, the next page still loads. */
#include "html_view_records.h"

static void go(const char* page) {
    _fhtmlviewgo(view, __krStrConcat(R(_fgetenv(T("KORVO_TEST_PAGES"))), T(page)));
}

void __MAIN(void) {
    int window = _fcreatewindow(R(_fgetenv(T("KORVO_TEST_TITLE"))), 40, 30, 320, 240, 0, 1);
    view = _fcreatehtmlview(0, 0, 320, 240, window, 2);
    printInt("blank=", nextRecord());
    go("ask.html");
    printRecord("ask=");
    printInt("answers=", nextRecord());
    printText("event=", R(_fhtmlvieweventurl(view)));
    go("stuck.html");
    printRecord("stuck=");
    go("one.html");
    printRecord("one=");
    _fhtmlviewrun(view, T("for (;;) {}"));
    go("two.html");
    printRecord("two=");
}
