/* The commands the 3D demo calls, by their link names. */
#ifndef KORVO_3D_H
#define KORVO_3D_H

#include "korvo_core.h"
#include "korvo_input.h"
#include "korvo_md2.h"
#include "korvo_render3d.h"
#include "korvo_terrain.h"

/* Also declared in korvo_2d.h; the two declarations must stay alike, as both name one linked
   function. */
krStr* KR_CALL _fcurrentdir(void);
void KR_CALL _ftranslateentity(int entity, float x, float y, float z, int global);
void KR_CALL _fentitytype(int entity, int type, int recursive);
void KR_CALL _fentityradius(int entity, float x, float y);
void KR_CALL _fresetentity(int entity);
void KR_CALL _fcollisions(int source, int destination, int method, int response);
void KR_CALL _fupdateworld(float elapsed);
int KR_CALL _fcountcollisions(int entity);
/* Each call gives one coordinate, so a whole position takes three calls with the same `global`
   value. */
float KR_CALL _fentityx(int entity, int global);
float KR_CALL _fentityy(int entity, int global);
float KR_CALL _fentityz(int entity, int global);

#endif
