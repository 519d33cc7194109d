/* The commands the 2D demo calls, by their link names. */
#ifndef KORVO_2D_H
#define KORVO_2D_H

#include "korvo.h"

/* String variables go through this pair: examples/demo_support.h sets a krStr* to 0 before its
   first __krStrStore, and reads it with __krStrLoad at each later use. Where it calls
   __krStrRelease, that comes after the last load. */
krStr* KR_CALL __krStrLoad(krStr** var);
void KR_CALL __krStrStore(krStr** var, krStr* s);

void KR_CALL _fapptitle(krStr* title, krStr* closePrompt);
void KR_CALL _fgraphics(int width, int height, int depth, int mode);
void KR_CALL _fsetbuffer(int buffer);
int KR_CALL _fbackbuffer(void);
void KR_CALL _fflip(int vwait);
int KR_CALL _fsavebuffer(int buffer, krStr* file);
void KR_CALL _fcls(void);
void KR_CALL _fclscolor(int red, int green, int blue);
void KR_CALL _fcolor(int red, int green, int blue);
void KR_CALL _fline(int x1, int y1, int x2, int y2);
void KR_CALL _frect(int x, int y, int w, int h, int solid);
void KR_CALL _foval(int x, int y, int w, int h, int solid);
void KR_CALL _ftext(int x, int y, krStr* text, int centreX, int centreY);
int KR_CALL _floadfont(krStr* name, int height, int bold, int italic, int underline);
void KR_CALL _fsetfont(int font);
int KR_CALL _fcreateimage(int width, int height, int frames);
int KR_CALL _fimagebuffer(int image, int frame);
void KR_CALL _fmaskimage(int image, int red, int green, int blue);
void KR_CALL _fmidhandle(int image);
void KR_CALL _fdrawimage(int image, int x, int y, int frame);
int KR_CALL _fimagescollide(int image1, int x1, int y1, int frame1, int image2, int x2, int y2, int frame2);
int KR_CALL _fkeyhit(int key);
krStr* KR_CALL _fgetenv(krStr* name);
/* A caller that wants the bare argument has to undo the quoting, as programArgument in
   examples/demo_support.h does. */
krStr* KR_CALL _fcommandline(void);
krStr* KR_CALL _fcurrentdir(void);
/* Returns 0 when the file cannot be opened, which printLine in examples/demo_support.h tests
   before it writes. The handle then serves both _fwriteline and _fclosefile. */
int KR_CALL _fwritefile(krStr* name);
void KR_CALL _fwriteline(int stream, krStr* s);
void KR_CALL _fclosefile(int file);

#endif
