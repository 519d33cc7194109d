/* Level commands for test programs, by their link names. */
#ifndef KORVO_LEVELS_H
#define KORVO_LEVELS_H

#include "korvo.h"

int KR_CALL _floadbsp(krStr* file, float gammaAdjust, int parent);
void KR_CALL _fbspambientlight(int bsp, float red, float green, float blue);
void KR_CALL _fbsplighting(int bsp, int useLightmaps);

#endif
