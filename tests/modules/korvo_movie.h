/* The movie commands, by their link names. */
#ifndef KORVO_MOVIE_H
#define KORVO_MOVIE_H

#include "korvo.h"

int KR_CALL _fopenmovie(krStr* file);
int KR_CALL _fdrawmovie(int movie, int x, int y, int w, int h);
int KR_CALL _fmoviewidth(int movie);
int KR_CALL _fmovieheight(int movie);
int KR_CALL _fmovieplaying(int movie);
void KR_CALL _fclosemovie(int movie);

#endif
