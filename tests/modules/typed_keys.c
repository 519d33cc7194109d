/* Takes the title from KORVO_TEST_TITLE, reads characters with WaitKey until
 * Enter, and writes their codes, one per line, to the file named by
 * KORVO_TEST_REPORT. */
#include "korvo_core.h"
#include "korvo_io.h"

void __MAIN(void) {
    int report;
    int c;
    _fapptitle(_fgetenv(S("KORVO_TEST_TITLE")), S(""));
    report = _fwritefile(_fgetenv(S("KORVO_TEST_REPORT")));
    do {
        c = _fwaitkey();
        _fwriteline(report, __krStrFromInt(c));
    } while (c != 13);
    _fclosefile(report);
}
