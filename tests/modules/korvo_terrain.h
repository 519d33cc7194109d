/* Terrain commands for test programs and the 3D demo, by their link names. */
#ifndef KORVO_TERRAIN_H
#define KORVO_TERRAIN_H

#include "korvo.h"

/* Prototypes only: a terrain travels as an int handle, world points as three floats and grid
   positions as two ints. A float return carries one value, so reading all three coordinates of a
   converted point takes three calls. */
int KR_CALL _fcreateterrain(int grid_size, int parent);
int KR_CALL _floadterrain(krStr* heightmap_file, int parent);
void KR_CALL _fterraindetail(int terrain, int detail_level, int morph);
void KR_CALL _fterrainshading(int terrain, int enable);
float KR_CALL _fterrainx(int terrain, float x, float y, float z);
float KR_CALL _fterrainy(int terrain, float x, float y, float z);
float KR_CALL _fterrainz(int terrain, float x, float y, float z);
int KR_CALL _fterrainsize(int terrain);
float KR_CALL _fterrainheight(int terrain, int terrain_x, int terrain_z);
void KR_CALL _fmodifyterrain(int terrain, int terrain_x, int terrain_z, float height, int realtime);
float KR_CALL _fstats3d(int type);

#endif
