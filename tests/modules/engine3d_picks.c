/* Picks as a program sees them: lines onto boxes (plain and turned) and
 * spheres, with and without a radius; a miss; an entity picking along its
 * forward axis, itself included; camera picks through the centre and a
 * corner of the viewport; line of sight past obscurers. Writes one line
 * per case to the file named by the command line. */
#include "korvo_collide3d.h"

static krStr* addPicked(krStr* s) {
    s = addPoint(s, " at=", _fpickedx(), _fpickedy(), _fpickedz());
    s = addPoint(s, " normal=", _fpickednx(), _fpickedny(), _fpickednz());
    return addInt(s, " time=", milli(_fpickedtime()));
}

static int pickable(float x, float y, float z, int mode) {
    int e = _fcreatepivot(0);
    _fpositionentity(e, x, y, z, 1);
    _fentitypickmode(e, mode, 1);
    return e;
}

void __MAIN(void) {
    int box, sphere, turned, looker, cam, target, a, b, wall;
    krStr* s;
    openReport();
    _fgraphics3d(160, 120, 32, 2);

    /* A box (-1..1) at z = 10 and a sphere of radius 2 at x = 10. */
    box = pickable(0, 0, 10, 3);
    sphere = pickable(10, 0, 0, 1);
    _fentityradius(sphere, 2, 0);
    s = addInt(S("box"), " picked=", _flinepick(0.5f, 0.5f, 0, 0, 0, 20, 0) == box);
    report(addPicked(s));
    s = addInt(S("box_radius"), " picked=", _flinepick(0, 0, 0, 0, 0, 20, 0.5f) == box);
    report(addPicked(s));
    s = addInt(S("sphere"), " picked=", _flinepick(0, 1, 0, 20, 0, 0, 0) == sphere);
    report(addPicked(s));
    s = addInt(S("miss"), " picked=", _flinepick(0, 0, 0, 0, 20, 0, 0));
    s = addInt(s, " entity=", _fpickedentity());
    report(addPicked(s));

    /* The box turned by 45 degrees of yaw: its -z face is now diagonal. */
    _frotateentity(box, 0, 45, 0, 1);
    s = addInt(S("turned"), " picked=", _flinepick(0.3f, 0, 0, 0, 0, 20, 0) == box);
    report(addPicked(s));
    _frotateentity(box, 0, 0, 0, 1);

    /* An entity picks along its forward axis; one whose own box lies ahead
     * of it picks itself. */
    looker = _fcreatepivot(0);
    s = addInt(S("entity_pick"), " picked=", _fentitypick(looker, 20) == box);
    s = addInt(s, " time=", milli(_fpickedtime()));
    turned = pickable(0, 0, -30, 3);
    _fentitybox(turned, -1, -1, 5, 2, 2, 1);
    s = addInt(s, " itself=", _fentitypick(turned, 20) == turned);
    s = addInt(s, " z=", milli(_fpickedz()));
    report(s);
    _ffreeentity(turned);

    /* Camera picks over a 640 x 480 viewport, range 1 to 100, with the box
     * out of the way. */
    _fentitypickmode(box, 0, 1);
    cam = _fcreatecamera(0);
    _fcameraviewport(cam, 0, 0, 640, 480);
    _fcamerarange(cam, 1, 100);
    target = pickable(0, 0, 50, 1);
    s = addInt(S("camera_centre"), " picked=", _fcamerapick(cam, 320, 240) == target);
    s = addPicked(s);
    _fpositionentity(target, 50, 37.5f, 50, 1);
    s = addInt(s, " corner=", _fcamerapick(cam, 640, 0) == target);
    s = addInt(s, " time=", milli(_fpickedtime()));
    _fcameraprojmode(cam, 2);
    _fpositionentity(target, 1, 0.75f, 50, 1);
    _fentityradius(target, 0.5f, 0);
    s = addInt(s, " ortho=", _fcamerapick(cam, 640, 0) == target);
    s = addInt(s, " time=", milli(_fpickedtime()));
    report(s);

    /* Line of sight between a and b past a box at z = 10. */
    a = _fcreatepivot(0);
    b = _fcreatepivot(0);
    _fpositionentity(b, 0, 0, 20, 1);
    _ffreeentity(sphere);
    _ffreeentity(target);
    _fentitypickmode(box, 3, 1);
    s = addInt(S("visible"), " blocked=", _fentityvisible(a, b));
    _fentitypickmode(box, 3, 0);
    s = addInt(s, " not_obscurer=", _fentityvisible(a, b));
    _fentitypickmode(box, 0, 1);
    s = addInt(s, " no_pick_mode=", _fentityvisible(a, b));
    _fentitypickmode(box, 3, 1);
    _fpositionentity(box, 5, 0, 10, 1);
    s = addInt(s, " aside=", _fentityvisible(a, b));
    wall = pickable(0, 0, 15, 1);
    s = addInt(s, " sphere_between=", _fentityvisible(a, b));
    s = addInt(s, " picked_time=", milli(_fpickedtime()));
    report(s);
    (void)wall;
    closeReport();
}
