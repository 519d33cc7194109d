/* Helpers for the 3D entity, collision and pick test programs: a report
 * file, numbers in thousandths and collision entities. */
#ifndef KORVO_COLLIDE3D_H
#define KORVO_COLLIDE3D_H

#include "korvo_core.h"
#include "korvo_graphics.h"
#include "korvo_io.h"

/* The report: a file named by the command line, one line per scenario. */
static int reportFile;

static void openReport(void) {
    reportFile = _fwritefile(_fcommandline());
}

static void report(krStr* line) {
    _fwriteline(reportFile, line);
}

static void closeReport(void) {
    _fclosefile(reportFile);
}

/* " label=x,y,z" in thousandths. */
static krStr* addPoint(krStr* s, const char* label, float x, float y, float z) {
    s = addInt(s, label, milli(x));
    s = addInt(s, ",", milli(y));
    return addInt(s, ",", milli(z));
}

static krStr* addPosition(krStr* s, const char* label, int entity) {
    return addPoint(s, label, _fentityx(entity, 1), _fentityy(entity, 1), _fentityz(entity, 1));
}

/* A pivot with a collision box from (x, y, z) of the given size, of a type. */
static int boxEntity(float x, float y, float z, float w, float h, float d, int type) {
    int e = _fcreatepivot(0);
    _fentitybox(e, x, y, z, w, h, d);
    _fentitytype(e, type, 0);
    return e;
}

/* A sphere of collision type 1 and radius r at (x, y, z). */
static int ball(float r, float x, float y, float z) {
    int e = _fcreatepivot(0);
    _fpositionentity(e, x, y, z, 1);
    _fentitytype(e, 1, 0);
    _fentityradius(e, r, 0);
    return e;
}

#endif
