/* Keyframe animation commands for test programs, by their link names. */
#ifndef KORVO_ANIM_H
#define KORVO_ANIM_H

#include "korvo.h"

/* Takes over file; a caller that needs the name again hands over a copy. */
int KR_CALL _floadanimseq(int entity, krStr* file);
void KR_CALL _fsetanimtime(int entity, float time, int seq);
/* speed and transition are floats around the int seq; through this prototype whole numbers passed
   for them are converted. */
void KR_CALL _fanimate(int entity, int mode, float speed, int seq, float transition);
void KR_CALL _fsetanimkey(int entity, int frame, int pos_key, int rot_key, int scale_key);
int KR_CALL _fextractanimseq(int entity, int first, int last, int seq);
int KR_CALL _faddanimseq(int entity, int length);
int KR_CALL _fanimseq(int entity);
float KR_CALL _fanimtime(int entity);
int KR_CALL _fanimlength(int entity);
int KR_CALL _fanimating(int entity);

#endif
