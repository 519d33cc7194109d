/* Spheres and ellipsoids moved through boxes and spheres by UpdateWorld:
 * a wall slide with its recorded contact, a corner, a 30 degree ramp with
 * responses 2 and 3, a low step, an ellipsoid on a floor, a sphere target,
 * and a curved ramp of many facets where one long move meets too many.
 * Writes one line per scenario to the file named by the command line. */
#include "korvo_collide3d.h"

static void wallSlide(void) {
    krStr* s = S("slide");
    int wall = boxEntity(5, -50, -50, 1, 100, 100, 2);
    int b = ball(1, 0, 0, 0);
    _fcollisions(1, 2, 3, 2);
    _ftranslateentity(b, 10, 0, 5, 1);
    _fupdateworld(1);
    s = addPosition(s, " at=", b);
    s = addInt(s, " count=", _fcountcollisions(b));
    s = addPoint(s, " contact=", _fcollisionx(b, 1), _fcollisiony(b, 1), _fcollisionz(b, 1));
    s = addPoint(s, " normal=", _fcollisionnx(b, 1), _fcollisionny(b, 1), _fcollisionnz(b, 1));
    s = addInt(s, " time=", milli(_fcollisiontime(b, 1)));
    s = addInt(s, " triangle=", _fcollisiontriangle(b, 1));
    s = addInt(s, " collided=", _fentitycollided(b, 2) == wall);
    s = addInt(s, " wall_saw=", _fcollisionentity(wall, 1) == b);
    s = addPoint(s, " wall_contact=", _fcollisionx(wall, 1), _fcollisiony(wall, 1), _fcollisionz(wall, 1));
    report(s);

    /* A second wall z = 5 to 6 makes a corner: the ball stops in it. */
    int other = boxEntity(-50, -50, 5, 56, 100, 1, 2);
    b = ball(1, 0, 0, 0);
    _ftranslateentity(b, 10, 0, 10, 1);
    _fupdateworld(1);
    report(addPosition(S("corner"), " at=", b));
    _ffreeentity(wall);
    _ffreeentity(other);
    _fclearcollisions();
}

/* A floor below y = 0 and a ramp rising at 30 degrees from x = 0; a ball
 * resting on the ramp is pushed along x, or dropped. */
static void ramp(void) {
    krStr* s = S("ramp");
    int floor = boxEntity(-50, -1, -50, 50, 1, 100, 2);
    int slope = boxEntity(0, -1, -50, 40, 1, 100, 2);
    int i, b;
    float x, y;
    static const int responses[] = {2, 3, 3, 2};
    static const char* const labels[] = {" climb=", " stay=", " stay_again=", " slide_down="};
    _frotateentity(slope, 0, 0, 30, 1);
    _ftformpoint(5, 1.0005f, 0, slope, 0);
    x = _ftformedx();
    y = _ftformedy();
    for (i = 0; i < 4; ++i) {
        _fclearcollisions();
        _fcollisions(1, 2, 3, responses[i]);
        b = ball(1, x, y, 0);
        if (i == 0) _ftranslateentity(b, 1, 0, 0, 1);
        else _ftranslateentity(b, 0, -1, 0, 1);
        _fupdateworld(1);
        if (i == 2) {
            _ftranslateentity(b, 0, -1, 0, 1);
            _fupdateworld(1);
        }
        s = addPoint(s, labels[i], _fentityx(b, 1) - x, _fentityy(b, 1) - y, _fentityz(b, 1));
        _ffreeentity(b);
    }
    report(s);
    _ffreeentity(slope);
    _ffreeentity(floor);
    _fclearcollisions();
}

/* A step 0.3 high from x = 5: walking into it climbs onto it. */
static void step(void) {
    int floor = boxEntity(-50, -1, -50, 100, 1, 100, 2);
    int tread = boxEntity(5, -1, -50, 45, 1.3f, 100, 2);
    int b = ball(1, 0, 1.0005f, 0), i;
    _fcollisions(1, 2, 3, 2);
    for (i = 0; i < 20; ++i) {
        _ftranslateentity(b, 0.5f, -0.2f, 0, 1);
        _fupdateworld(1);
    }
    report(addInt(addInt(S("step"), " y=", milli(_fentityy(b, 1))), " past=", _fentityx(b, 1) > 7));

    /* An ellipsoid of radii 1 and 2 dropped onto the floor with response 1. */
    _ffreeentity(tread);
    _fclearcollisions();
    _fcollisions(1, 2, 3, 1);
    b = ball(1, 20, 5, 0);
    _fentityradius(b, 1, 2);
    _ftranslateentity(b, 0, -4, 0, 1);
    _fupdateworld(1);
    report(addPosition(S("ellipsoid"), " at=", b));
    _ffreeentity(floor);
    _fclearcollisions();
}

/* A sphere target of radius 2 at (0, 10, 0), met from below. */
static void sphereTarget(void) {
    int target = _fcreatepivot(0), b;
    krStr* s = S("sphere");
    _fpositionentity(target, 0, 10, 0, 1);
    _fentityradius(target, 2, 0);
    _fentitytype(target, 3, 0);
    _fcollisions(1, 3, 1, 1);
    b = ball(0.5f, 1.5f, 4, 0);
    _ftranslateentity(b, 0, 6, 0, 1);
    _fupdateworld(1);
    s = addPoint(s, " normal=", _fcollisionnx(b, 1), _fcollisionny(b, 1), _fcollisionnz(b, 1));
    s = addInt(s, " time=", milli(_fcollisiontime(b, 1)));
    s = addPosition(s, " at=", b);
    report(s);
    _ffreeentity(target);
    _fclearcollisions();
}

/* A floor bending up in 25 facets of 4 degrees each: a short push rides a
 * few facets; a long one meets facet after facet and, at the tenth hit,
 * goes back to where the update found it. */
static void quarterPipe(void) {
    krStr* s = S("pipe");
    int floor = boxEntity(-50, -1, -50, 50, 1, 100, 2);
    int prev = 0, facet, i, b;
    float x, y;
    _fcollisions(1, 2, 3, 2);
    for (i = 1; i <= 25; ++i) {
        facet = boxEntity(0, -1, -50, 0.2f, 1, 100, 2);
        if (prev) {
            _ftformpoint(0.2f, 0, 0, prev, 0);
            _fpositionentity(facet, _ftformedx(), _ftformedy(), _ftformedz(), 1);
        }
        _frotateentity(facet, 0, 0, 4.0f * i, 1);
        prev = facet;
    }
    b = ball(0.5f, -1, 0.5005f, 0);
    _ftranslateentity(b, 1.2f, 0, 0, 1);
    _fupdateworld(1);
    s = addInt(s, " short_hits=", _fcountcollisions(b));
    s = addInt(s, " rose=", _fentityy(b, 1) > 0.51f);
    x = _fentityx(b, 1);
    y = _fentityy(b, 1);
    _ftranslateentity(b, 8, 0, 0, 1);
    _fupdateworld(1);
    s = addInt(s, " long_hits=", _fcountcollisions(b));
    s = addInt(s, " back=", _fentityx(b, 1) == x && _fentityy(b, 1) == y);
    report(s);
    (void)floor;
}

void __MAIN(void) {
    openReport();
    _fgraphics3d(160, 120, 32, 2);
    wallSlide();
    ramp();
    step();
    sphereTarget();
    quarterPipe();
    closeReport();
}
