/* An HTML view whose program decides every navigation (style 2), on pages of
 * the folder KORVO_TEST_PAGES: "ask.html" raises script dialogs and reports
 * their answers by a navigation, which the program cancels and prints;
 * "stuck.html" loads, then never finishes its script, nor does a script that
 * HtmlViewRun starts; after each, the next page still loads. */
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

static void go(const char* page) {
    _fhtmlviewgo(view, __krStrConcat(R(_fgetenv(T("KORVO_TEST_PAGES"))), T(page)));
}

static void printLoaded(const char* label) {
    printInt(label, nextRecord());
    printText("current=", R(_fhtmlviewcurrenturl(view)));
}

void __MAIN(void) {
    int window = _fcreatewindow(R(_fgetenv(T("KORVO_TEST_TITLE"))), 40, 30, 320, 240, 0, 1);
    view = _fcreatehtmlview(0, 0, 320, 240, window, 2);
    printInt("blank=", nextRecord());
    go("ask.html");
    printLoaded("ask=");
    printInt("answers=", nextRecord());
    printText("event=", R(_fhtmlvieweventurl(view)));
    go("stuck.html");
    printLoaded("stuck=");
    go("one.html");
    printLoaded("one=");
    _fhtmlviewrun(view, T("for (;;) {}"));
    go("two.html");
    printLoaded("two=");
}
