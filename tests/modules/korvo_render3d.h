/* World rendering, camera, light and appearance commands for test programs
 * and the 3D demo, by their link names. */
#ifndef KORVO_RENDER3D_H
#define KORVO_RENDER3D_H

#include "korvo_meshes.h"

void KR_CALL _frenderworld(float tween);
void KR_CALL _fcaptureworld(void);
int KR_CALL _ftrisrendered(void);
void KR_CALL _fambientlight(float red, float green, float blue);
void KR_CALL _fwireframe(int enable);
void KR_CALL _fhwmultitex(int enable);

void KR_CALL _fcameraviewport(int camera, int x, int y, int width, int height);
void KR_CALL _fcamerarange(int camera, float nearDist, float farDist);
void KR_CALL _fcamerazoom(int camera, float zoom);
void KR_CALL _fcameraclscolor(int camera, float red, float green, float blue);
void KR_CALL _fcamerafogmode(int camera, int mode);
void KR_CALL _fcamerafogrange(int camera, float nearDist, float farDist);
void KR_CALL _fcamerafogcolor(int camera, float red, float green, float blue);
void KR_CALL _fcameraproject(int camera, float x, float y, float z);
float KR_CALL _fprojectedx(void);
float KR_CALL _fprojectedy(void);

int KR_CALL _fcreatelight(int type, int parent);
void KR_CALL _flightcolor(int light, float red, float green, float blue);
int KR_CALL _fcreatemirror(int parent);
int KR_CALL _fcreatepivot(int parent);

void KR_CALL _frotateentity(int entity, float pitch, float yaw, float roll, int global);
void KR_CALL _fturnentity(int entity, float pitch, float yaw, float roll, int global);
void KR_CALL _fmoveentity(int entity, float x, float y, float z);
void KR_CALL _fscaleentity(int entity, float x, float y, float z, int global);
void KR_CALL _fpointentity(int entity, int target, float roll);
void KR_CALL _ffreeentity(int entity);
void KR_CALL _fentityalpha(int entity, float alpha);
void KR_CALL _fentityfx(int entity, int fx);
void KR_CALL _fentityblend(int entity, int blend);
void KR_CALL _fentityorder(int entity, int order);
void KR_CALL _fentityshininess(int entity, float shininess);
void KR_CALL _ftformpoint(float x, float y, float z, int source, int dest);
float KR_CALL _ftformedx(void);
float KR_CALL _ftformedy(void);
float KR_CALL _ftformedz(void);

void KR_CALL _fcolor(int red, int green, int blue);
void KR_CALL _frect(int x, int y, int width, int height, int solid);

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
