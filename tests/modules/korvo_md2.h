/* MD2 model commands for programs, by their link names. */
#ifndef KORVO_MD2_H
#define KORVO_MD2_H

#include "korvo.h"

int KR_CALL _floadmd2(krStr* file, int parent);
void KR_CALL _fanimatemd2(int md2, int mode, float speed, int first_frame, int last_frame, float transition);
float KR_CALL _fmd2animtime(int md2);
int KR_CALL _fmd2animlength(int md2);
int KR_CALL _fmd2animating(int md2);

#endif
