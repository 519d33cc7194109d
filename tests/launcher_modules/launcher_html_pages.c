/* An HTML view that loads its first page and then the page KORVO_TEST_PAGE
 * names, printing each completion record and the page then current. */
#include "html_view_records.h"

void __MAIN(void) {
    int window = _fcreatewindow(R(_fgetenv(T("KORVO_TEST_TITLE"))), 40, 30, 320, 240, 0, 1);
    view = _fcreatehtmlview(0, 0, 320, 240, window, 2);
    printRecord("blank=");
    _fhtmlviewgo(view, R(_fgetenv(T("KORVO_TEST_PAGE"))));
    printRecord("page=");
}
