/* Entities in a 3D mode as a program sees them: a turned pivot moves along
 * its own axis, a child goes with its parent, a camera projects the origin
 * to the middle of the picture, and the mode's end takes every entity. */
#include "korvo_graphics.h"

void __MAIN(void) {
    krStr* s = S("moved");
    _fgraphics3d(160, 120, 32, 2);
    int pivot = _fcreatepivot(0);
    _fturnentity(pivot, 0, 90, 0, 0);
    _fmoveentity(pivot, 0, 0, 1);
    s = addInt(s, " x=", milli(_fentityx(pivot, 0)));
    s = addInt(s, " y=", milli(_fentityy(pivot, 0)));
    s = addInt(s, " z=", milli(_fentityz(pivot, 0)));
    int child = _fcreatepivot(pivot);
    _fpositionentity(child, 0, 0, 2, 0);
    s = addInt(s, " child_x=", milli(_fentityx(child, 1)));
    s = addInt(s, " children=", _fcountchildren(pivot));
    int camera = _fcreatecamera(0);
    _fpositionentity(camera, 0, 0, -5, 0);
    _fcameraproject(camera, 0, 0, 0);
    s = addInt(s, " px=", milli(_fprojectedx()));
    s = addInt(s, " py=", milli(_fprojectedy()));
    _fendgraphics();
    s = addInt(s, " after_end=", _fcountchildren(pivot));
    _fruntimeerror(s);
}
