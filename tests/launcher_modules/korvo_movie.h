/* The movie commands of Launcher, by link name. */
#ifndef KORVO_MOVIE_H
#define KORVO_MOVIE_H

#include "korvo_launcher.h"

int KR_CALL _fopenmovie(KRString* file);
void KR_CALL _fclosemovie(int movie);
int KR_CALL _fmoviewidth(int movie);
int KR_CALL _fmovieheight(int movie);
int KR_CALL _fmovieplaying(int movie);
int KR_CALL _fdrawmovie(int movie, int x, int y, int width, int height);

#endif
