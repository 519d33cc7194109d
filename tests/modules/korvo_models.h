/* Model loading commands for test programs, by their link names. */
#ifndef KORVO_MODELS_H
#define KORVO_MODELS_H

#include "korvo_collide3d.h"
#include "korvo_meshes.h"

int KR_CALL _floadmesh(krStr* file, int parent);
int KR_CALL _floadanimmesh(krStr* file, int parent);
void KR_CALL _floadermatrix(krStr* ext, float xx, float xy, float xz, float yx, float yy, float yz, float zx,
                            float zy, float zz);

#endif
