/* Graphics commands for test programs, by their link names. */
#ifndef KORVO_GRAPHICS_H
#define KORVO_GRAPHICS_H

#include "korvo.h"

void KR_CALL _fgraphics(int width, int height, int depth, int mode);
void KR_CALL _fgraphics3d(int width, int height, int depth, int mode);
void KR_CALL _fendgraphics(void);
int KR_CALL _fgraphicswidth(void);
int KR_CALL _fgraphicsheight(void);
int KR_CALL _fgraphicsdepth(void);
void KR_CALL _fflip(int vwait);
int KR_CALL _ffrontbuffer(void);
int KR_CALL _fbackbuffer(void);
void KR_CALL _fsetbuffer(int buffer);
int KR_CALL _fgraphicsbuffer(void);
int KR_CALL _floadbuffer(int buffer, krStr* file);
int KR_CALL _fsavebuffer(int buffer, krStr* file);
void KR_CALL _flockbuffer(int buffer);
void KR_CALL _funlockbuffer(int buffer);
int KR_CALL _freadpixel(int x, int y, int buffer);
void KR_CALL _fwritepixel(int x, int y, int argb, int buffer);
int KR_CALL _freadpixelfast(int x, int y, int buffer);
void KR_CALL _fwritepixelfast(int x, int y, int argb, int buffer);
void KR_CALL _fcopypixel(int sx, int sy, int src, int dx, int dy, int dest);
void KR_CALL _fcopypixelfast(int sx, int sy, int src, int dx, int dy, int dest);
void KR_CALL _fclscolor(int red, int green, int blue);
void KR_CALL _fcls(void);
void KR_CALL _fcopyrect(int sx, int sy, int w, int h, int dx, int dy, int src, int dest);
void KR_CALL _fsetgamma(int r, int g, int b, float dr, float dg, float db);
void KR_CALL _fupdategamma(int calibrate);
float KR_CALL _fgammared(int i);
float KR_CALL _fgammagreen(int i);
float KR_CALL _fgammablue(int i);
int KR_CALL _fcountgfxdrivers(void);
krStr* KR_CALL _fgfxdrivername(int driver);
void KR_CALL _fsetgfxdriver(int driver);
int KR_CALL _fgfxdriver3d(int driver);
int KR_CALL _fcountgfxmodes(void);
int KR_CALL _fcountgfxmodes3d(void);
int KR_CALL _fgfxmodewidth(int mode);
int KR_CALL _fgfxmodeheight(int mode);
int KR_CALL _fgfxmodedepth(int mode);
int KR_CALL _fgfxmode3d(int mode);
int KR_CALL _fgfxmodeexists(int width, int height, int depth);
int KR_CALL _fgfxmode3dexists(int width, int height, int depth);
int KR_CALL _fwindowed3d(void);
int KR_CALL _ftotalvidmem(void);
int KR_CALL _favailvidmem(void);
int KR_CALL _fscanline(void);
int KR_CALL _floadfont(krStr* fontname, int height, int bold, int italic, int underline);
void KR_CALL _fsetfont(int font);
int KR_CALL _fstringwidth(krStr* string);

/* Appends a label and a number in hexadecimal to a text. */
static krStr* addHex(krStr* s, const char* label, unsigned v) {
    char digits[9];
    int i;
    for (i = 7; i >= 0; --i) {
        digits[i] = "0123456789ABCDEF"[v & 15];
        v >>= 4;
    }
    digits[8] = 0;
    return __krStrConcat(__krStrConcat(s, S(label)), __krStrConst(digits));
}

static krStr* addInt(krStr* s, const char* label, int v) {
    return __krStrConcat(__krStrConcat(s, S(label)), __krStrFromInt(v));
}

/* A float as a whole number of thousandths, rounded half away from zero. */
static int milli(float v) {
    return (int)(v * 1000.0f + (v < 0 ? -0.5f : 0.5f));
}

#endif
