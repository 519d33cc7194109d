/* Full-screen graphics read through the direct input path. After the first
 * key the program enables it, puts the mouse at 320,240 and shows
 * " direct" after the title from KORVO_TEST_TITLE; Enter ends it, and the
 * file named by KORVO_TEST_REPORT gets what DirectInputEnabled answered and
 * where the mouse went. */
#include "korvo_core.h"
#include "korvo_graphics.h"
#include "korvo_io.h"

void __MAIN(void) {
    krStr* s = S("");
    int report, enabled;
    _fapptitle(_fgetenv(S("KORVO_TEST_TITLE")), S(""));
    _fgraphics(640, 480, 32, 1);
    _fwaitkey();
    _fenabledirectinput(1);
    enabled = _fdirectinputenabled();
    _fmovemouse(320, 240);
    _fapptitle(__krStrConcat(_fgetenv(S("KORVO_TEST_TITLE")), S(" direct")), S(""));
    while (_fwaitkey() != 13) {
    }
    s = addInt(s, "enabled=", enabled);
    s = addInt(s, " x=", _fmousex());
    s = addInt(s, " y=", _fmousey());
    report = _fwritefile(_fgetenv(S("KORVO_TEST_REPORT")));
    _fwriteline(report, s);
    _fclosefile(report);
}
