/* A helper for the world rendering test programs: a quad mesh. */
#ifndef KORVO_RENDER3D_H
#define KORVO_RENDER3D_H

#include "korvo_meshes.h"

/* A two-unit square in the x/y plane facing -z (the way a camera looks
 * from the start), in one surface. */
static int createQuad(void) {
    int mesh = _fcreatemesh(0), s = _fcreatesurface(mesh, 0);
    _faddvertex(s, -1, 1, 0, 0, 0, 1);
    _faddvertex(s, 1, 1, 0, 1, 0, 1);
    _faddvertex(s, 1, -1, 0, 1, 1, 1);
    _faddvertex(s, -1, -1, 0, 0, 1, 1);
    _faddtriangle(s, 0, 1, 2);
    _faddtriangle(s, 0, 2, 3);
    return mesh;
}

#endif
