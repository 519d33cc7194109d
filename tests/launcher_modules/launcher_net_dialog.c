/* Starts a game through the start dialog and reports the result. (A runtime
 * error would show a message box on the display; the net game test checks
 * the errors.) */
#include "korvo_launcher.h"

void __MAIN(void) {
    int r = _fstartnetgame();
    int report = _fwritefile(T("report.txt"));
    _fwriteline(report, __krStrConcat(T("dialog="), __krStrFromInt(r)));
    _fclosefile(report);
}
