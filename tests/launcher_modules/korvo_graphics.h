/* The K2D graphics, image and canvas commands of Launcher, by link name. */
#ifndef KORVO_GRAPHICS_H
#define KORVO_GRAPHICS_H

#include "korvo_launcher.h"

/* Modes and drivers */
void KR_CALL _fgraphics(int width, int height, int depth, int flags);
void KR_CALL _fendgraphics(void);
int KR_CALL _fcountgfxdrivers(void);
KRString* KR_CALL _fgfxdrivername(int driver);
void KR_CALL _fsetgfxdriver(int driver);
int KR_CALL _fcountgfxmodes(void);
int KR_CALL _fgfxmodeexists(int width, int height, int depth, int format);
int KR_CALL _fgfxmodewidth(int mode);
int KR_CALL _fgfxmodeheight(int mode);
int KR_CALL _fgfxmodedepth(int mode);
int KR_CALL _fgfxmodeformat(int mode);
int KR_CALL _fgraphicswidth(void);
int KR_CALL _fgraphicsheight(void);
int KR_CALL _fgraphicsdepth(void);
int KR_CALL _fgraphicsformat(void);
void KR_CALL _fflip(int vwait);
void KR_CALL _fsetgamma(int sr, int sg, int sb, int dr, int dg, int db);
void KR_CALL _fupdategamma(int calibrate);
int KR_CALL _fgammared(int red);
int KR_CALL _fgammagreen(int green);
int KR_CALL _fgammablue(int blue);

/* Buffers and pixels */
int KR_CALL _fbackbuffer(void);
int KR_CALL _ffrontbuffer(void);
int KR_CALL _fsetbuffer(int buffer);
int KR_CALL _fgraphicsbuffer(void);
int KR_CALL _fdesktopbuffer(void);
int KR_CALL _floadbuffer(int buffer, KRString* file);
int KR_CALL _fsavebuffer(int buffer, KRString* file);
void KR_CALL _flockbuffer(int buffer);
void KR_CALL _funlockbuffer(int buffer);
int KR_CALL _flockedpitch(int buffer);
int KR_CALL _flockedformat(int buffer);
int KR_CALL _flockedpixels(int buffer);
int KR_CALL _freadpixel(int x, int y, int buffer);
int KR_CALL _freadpixelfast(int x, int y, int buffer);
void KR_CALL _fwritepixel(int x, int y, int color, int buffer);
void KR_CALL _fwritepixelfast(int x, int y, int color, int buffer);
void KR_CALL _fcopypixel(int sx, int sy, int src, int dx, int dy, int dst);
void KR_CALL _fcopypixelfast(int sx, int sy, int src, int dx, int dy, int dst);
void KR_CALL _fcopyrect(int sx, int sy, int w, int h, int dx, int dy, int src, int dst);

/* Drawing and text */
void KR_CALL _fcolor(int red, int green, int blue);
void KR_CALL _fclscolor(int red, int green, int blue);
void KR_CALL _fsetfont(int font);
void KR_CALL _forigin(int x, int y);
void KR_CALL _fviewport(int x, int y, int width, int height);
void KR_CALL _fcls(void);
void KR_CALL _fplot(int x, int y);
void KR_CALL _fline(int x1, int y1, int x2, int y2);
void KR_CALL _frect(int x, int y, int width, int height, int solid);
void KR_CALL _foval(int x, int y, int width, int height, int solid);
void KR_CALL _ftext(int x, int y, KRString* text, int centerX, int centerY);
void KR_CALL _fgetcolor(int x, int y);
int KR_CALL _fcolorred(void);
int KR_CALL _fcolorgreen(void);
int KR_CALL _fcolorblue(void);
int KR_CALL _fstringwidth(KRString* s);
int KR_CALL _fstringheight(KRString* s);
int KR_CALL _ffontwidth(void);
int KR_CALL _ffontheight(void);

/* Pointer and screen driver */
int KR_CALL _fmousex(int canvas);
int KR_CALL _fmousey(int canvas);
void KR_CALL _fmovemouse(int x, int y, int canvas);
void KR_CALL _fshowpointer(int canvas);
void KR_CALL _fhidepointer(int canvas);
int KR_CALL _fscanline(void);
void KR_CALL _fvwait(int frames);
int KR_CALL _favailvidmem(void);
int KR_CALL _ftotalvidmem(void);

/* Images */
int KR_CALL _floadimage(KRString* file, int flags);
int KR_CALL _floadanimimage(KRString* file, int width, int height, int first, int count, int flags);
int KR_CALL _fcreateimage(int width, int height, int frames, int flags);
int KR_CALL _fcopyimage(int image);
void KR_CALL _ffreeimage(int image);
void KR_CALL _fmaskimage(int image, int red, int green, int blue);
void KR_CALL _fhandleimage(int image, int x, int y);
void KR_CALL _fmidhandle(int image);
void KR_CALL _fautomidhandle(int enable);
int KR_CALL _fimagewidth(int image);
int KR_CALL _fimageheight(int image);
int KR_CALL _fimagexhandle(int image);
int KR_CALL _fimageyhandle(int image);
int KR_CALL _fimagebuffer(int image, int frame);
int KR_CALL _fsaveimage(int image, KRString* file, int frame);
void KR_CALL _ftformfilter(int enable);
void KR_CALL _ftformimage(int image, float a, float b, float c, float d);
void KR_CALL _fscaleimage(int image, float xscale, float yscale);
void KR_CALL _fresizeimage(int image, float width, float height);
void KR_CALL _frotateimage(int image, float angle);
void KR_CALL _fdrawimage(int image, int x, int y, int frame);
void KR_CALL _fdrawblock(int image, int x, int y, int frame);
void KR_CALL _ftileimage(int image, int x, int y, int frame);
void KR_CALL _ftileblock(int image, int x, int y, int frame);
void KR_CALL _fdrawimagerect(int image, int x, int y, int rx, int ry, int rw, int rh, int frame);
void KR_CALL _fdrawblockrect(int image, int x, int y, int rx, int ry, int rw, int rh, int frame);
void KR_CALL _fgrabimage(int image, int x, int y, int frame);
int KR_CALL _frectsoverlap(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2);
int KR_CALL _fimagesoverlap(int image1, int x1, int y1, int image2, int x2, int y2);
int KR_CALL _fimagescollide(int image1, int x1, int y1, int frame1, int image2, int x2, int y2, int frame2);
int KR_CALL _fimagerectoverlap(int image, int x, int y, int rx, int ry, int rw, int rh);
int KR_CALL _fimagerectcollide(int image, int x, int y, int frame, int rx, int ry, int rw, int rh);

/* Event positions */
int KR_CALL _feventx(void);
int KR_CALL _feventy(void);

/* Canvases */
int KR_CALL _fcreatecanvas(int x, int y, int width, int height, int group, int style);
int KR_CALL _fcanvasbuffer(int canvas);
void KR_CALL _fflipcanvas(int canvas, int vwait);

/* The graphics driver that the test names in KORVO_TEST_GFX_DRIVER (1
 * "Native", 2 "OpenGL", 3 "DirectDraw"), selected; the one selected at
 * start (3) when it names none. */
static inline int useTestGfxDriver(void) {
    int driver = __krStrToInt(_fgetenv(T("KORVO_TEST_GFX_DRIVER")));
    if (driver < 1 || driver > 3) return 3;
    _fsetgfxdriver(driver);
    return driver;
}

#endif
