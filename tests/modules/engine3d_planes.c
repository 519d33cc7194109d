/* Spheres against planes moved by UpdateWorld: one falling onto a plane
 * stops a radius above it, one rising from below passes, a plane turned
 * upside down stops what rises at it; a pick down onto a plane; and a plane
 * asked for more segments than allowed, made while the debug flag is clear.
 * Writes one line per scenario to the file named by the command line. */
#include "korvo_collide3d.h"

/* A ball of radius 1 at height y moved by dy against a plane of type 2. */
static void sweep(const char* label, float planeY, float planeRoll, float y, float dy) {
    krStr* s = S(label);
    int plane = _fcreateplane(1, 0);
    int b;
    _fpositionentity(plane, 0, planeY, 0, 1);
    _frotateentity(plane, 0, 0, planeRoll, 1);
    _fentitytype(plane, 2, 0);
    b = ball(1, 0, y, 0);
    _ftranslateentity(b, 0, dy, 0, 1);
    _fupdateworld(1);
    s = addPosition(s, " at=", b);
    s = addInt(s, " count=", _fcountcollisions(b));
    if (_fcountcollisions(b)) {
        s = addPoint(s, " normal=", _fcollisionnx(b, 1), _fcollisionny(b, 1), _fcollisionnz(b, 1));
        s = addInt(s, " time=", milli(_fcollisiontime(b, 1)));
    }
    report(s);
    _ffreeentity(b);
    _ffreeentity(plane);
}

static void pick(void) {
    krStr* s = S("pick");
    int plane = _fcreateplane(1, 0);
    _fentitypickmode(plane, 2, 1);
    s = addInt(s, " picked=", _flinepick(3, 5, 4, 0, -10, 0, 0) == plane);
    s = addPoint(s, " at=", _fpickedx(), _fpickedy(), _fpickedz());
    s = addPoint(s, " normal=", _fpickednx(), _fpickedny(), _fpickednz());
    s = addInt(s, " time=", milli(_fpickedtime()));
    s = addInt(s, " from_below=", _flinepick(3, -5, 4, 0, 10, 0, 0));
    report(s);
    _ffreeentity(plane);
}

void __MAIN(void) {
    openReport();
    _fgraphics3d(160, 120, 32, 2);
    _fcollisions(1, 2, 2, 1);
    sweep("fall", 0, 0, 5, -10);
    sweep("rise", 0, 0, -5, 10);
    sweep("upside_down", 2, 180, -3, 10);
    pick();
    report(addInt(S("segments"), " made=", _fcreateplane(50, 0) != 0));
    closeReport();
}
