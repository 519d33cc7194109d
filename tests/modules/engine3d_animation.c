/* Keyframe animation as a program drives it: keys set from the pivot's own
 * moves, a ping-pong play advanced by UpdateWorld, an extracted sequence,
 * and Animate on a pivot without animation, which ends the run. The report
 * goes to the file named by the command line. */
#include "korvo_collide3d.h"

void __MAIN(void) {
    openReport();
    _fgraphics3d(160, 120, 32, 2);
    int body = _fcreatepivot(0);
    int frame;
    for (frame = 0; frame <= 10; frame += 5) {
        _fpositionentity(body, (float)frame, 0, 0, 0);
        _fsetanimkey(body, frame, 1, 0, 0);
    }
    krStr* s = S("seq");
    s = addInt(s, " ", _faddanimseq(body, 10));
    _fanimate(body, 2, 1, 0, 0);
    _fupdateworld(8);
    _fupdateworld(4);
    s = addPosition(s, " pingpong=", body);
    s = addInt(s, " time=", milli(_fanimtime(body)));
    _fupdateworld(1);
    s = addInt(s, " back=", milli(_fanimtime(body)));
    s = addInt(s, " extract=", _fextractanimseq(body, 5, 10, 0));
    _fsetanimtime(body, 2.5f, 1);
    s = addPosition(s, " at=", body);
    s = addInt(s, " length=", _fanimlength(body));
    s = addInt(s, " animating=", _fanimating(body));
    report(s);
    closeReport();
    _fanimate(_fcreatepivot(0), 1, 1, 0, 0);
}
