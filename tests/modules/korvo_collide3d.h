/* 3D entity, collision and pick commands for test programs, by their link
 * names, and a helper that writes numbers in thousandths. */
#ifndef KORVO_COLLIDE3D_H
#define KORVO_COLLIDE3D_H

#include "korvo_core.h"
#include "korvo_graphics.h"
#include "korvo_io.h"

int KR_CALL _fcreatepivot(int parent);
int KR_CALL _fcreatecamera(int parent);
void KR_CALL _ffreeentity(int entity);
void KR_CALL _fpositionentity(int entity, float x, float y, float z, int global);
void KR_CALL _ftranslateentity(int entity, float x, float y, float z, int global);
void KR_CALL _frotateentity(int entity, float pitch, float yaw, float roll, int global);
void KR_CALL _fscaleentity(int entity, float x, float y, float z, int global);
float KR_CALL _fentityx(int entity, int global);
float KR_CALL _fentityy(int entity, int global);
float KR_CALL _fentityz(int entity, int global);
void KR_CALL _ftformpoint(float x, float y, float z, int source, int dest);
float KR_CALL _ftformedx(void);
float KR_CALL _ftformedy(void);
float KR_CALL _ftformedz(void);
void KR_CALL _fcamerarange(int camera, float nearDist, float farDist);
void KR_CALL _fcameraviewport(int camera, int x, int y, int width, int height);
void KR_CALL _fcameraprojmode(int camera, int mode);

void KR_CALL _fentitytype(int entity, int type, int recursive);
void KR_CALL _fentityradius(int entity, float x, float y);
void KR_CALL _fentitybox(int entity, float x, float y, float z, float w, float h, float d);
void KR_CALL _fentitypickmode(int entity, int mode, int obscurer);
void KR_CALL _fresetentity(int entity);
void KR_CALL _fcollisions(int source, int destination, int method, int response);
void KR_CALL _fclearcollisions(void);
void KR_CALL _fupdateworld(float elapsed);
int KR_CALL _fcountcollisions(int entity);
int KR_CALL _fentitycollided(int entity, int type);
int KR_CALL _fcollisionentity(int entity, int index);
float KR_CALL _fcollisionx(int entity, int index);
float KR_CALL _fcollisiony(int entity, int index);
float KR_CALL _fcollisionz(int entity, int index);
float KR_CALL _fcollisionnx(int entity, int index);
float KR_CALL _fcollisionny(int entity, int index);
float KR_CALL _fcollisionnz(int entity, int index);
float KR_CALL _fcollisiontime(int entity, int index);
int KR_CALL _fcollisiontriangle(int entity, int index);
int KR_CALL _fcollisionsurface(int entity, int index);

int KR_CALL _flinepick(float x, float y, float z, float dx, float dy, float dz, float radius);
int KR_CALL _fentitypick(int entity, float range);
int KR_CALL _fcamerapick(int camera, float x, float y);
int KR_CALL _fentityvisible(int source, int dest);
float KR_CALL _fpickedx(void);
float KR_CALL _fpickedy(void);
float KR_CALL _fpickedz(void);
float KR_CALL _fpickednx(void);
float KR_CALL _fpickedny(void);
float KR_CALL _fpickednz(void);
float KR_CALL _fpickedtime(void);
int KR_CALL _fpickedentity(void);
int KR_CALL _fpickedtriangle(void);
int KR_CALL _fpickedsurface(void);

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
