/* Frames of planes and sprites at 160 x 120, read back in the program: a
 * checkerboard plane seen from above (its tiling, then with the texture
 * scaled by 10), a plane seen level (its horizon at the far distance), and
 * a billboard seen by a turned, rolled camera. Writes lines to report.txt. */
#include "korvo_render3d.h"

static int cam;

static void newScene(void) {
    _fclearworld(1, 1, 1);
    cam = _fcreatecamera(0);
    _fcameraclscolor(cam, 0, 0, 255);
}

static int pixelAt(float x, float y, float z) {
    _fcameraproject(cam, x, y, z);
    return _freadpixel((int)_fprojectedx(), (int)_fprojectedy(), _fbackbuffer()) & 0xFFFFFF;
}

/* 64 x 64: white squares top left and bottom right, green in between. */
static int checkerTexture(void) {
    int tex = _fcreatetexture(64, 64, 1, 1);
    _fsetbuffer(_ftexturebuffer(tex, 0));
    _fcolor(255, 255, 255);
    _frect(0, 0, 32, 32, 1);
    _frect(32, 32, 32, 32, 1);
    _fcolor(0, 255, 0);
    _frect(32, 0, 32, 32, 1);
    _frect(0, 32, 32, 32, 1);
    _fsetbuffer(_fbackbuffer());
    return tex;
}

static float frac(float v) {
    int n = (int)v;
    if ((float)n > v) --n;
    return v - (float)n;
}

/* One digit per point: 1 when the pixel shows the texel that the plane's
 * own x and z, over the texture's scale, pick. */
static krStr* checkTiling(krStr* s, float scale, const float* xs, int nx, const float* zs, int nz) {
    int i, j;
    for (i = 0; i < nx; ++i)
        for (j = 0; j < nz; ++j) {
            int white = (frac(xs[i] / scale) < 0.5f) == (frac(zs[j] / scale) < 0.5f);
            int want = white ? 0xFFFFFF : 0x00FF00;
            s = addInt(s, "", pixelAt(xs[i], 0, zs[j]) == want);
        }
    return s;
}

static void checkerFromAbove(void) {
    static const float xs[] = {-2.25f, -0.75f, 0.25f, 1.75f, 3.25f}, zs[] = {-1.25f, 0.75f, 2.25f};
    static const float bigXs[] = {-7.5f, -2.5f, 2.5f, 7.5f}, bigZs[] = {-2.5f, 2.5f};
    krStr* s = S("checker=");
    int plane, tex;
    newScene();
    tex = checkerTexture();
    plane = _fcreateplane(4, 0);
    _fentitytexture(plane, tex, 0, 0);
    _fentityfx(plane, 1);
    _fpositionentity(cam, 0, 10, 0, 0);
    _frotateentity(cam, 90, 0, 0, 0);
    _frenderworld(1);
    s = checkTiling(s, 1, xs, 5, zs, 3);
    _fscaletexture(tex, 10, 10);
    _frenderworld(1);
    s = checkTiling(addInt(s, " scaled=", 1), 10, bigXs, 4, bigZs, 2);
    line(s);
}

/* Level at height 1, range 100: sky down to the row where the ground at the
 * far distance projects, ground below it. */
static void horizon(void) {
    krStr* s = S("horizon");
    int y, first = -1, plane;
    newScene();
    plane = _fcreateplane(8, 0);
    _fentityfx(plane, 1);
    _fpositionentity(cam, 0, 1, 0, 0);
    _fcamerarange(cam, 1, 100);
    _frenderworld(1);
    for (y = 0; y < 120 && first < 0; ++y)
        if ((_freadpixel(80, y, _fbackbuffer()) & 0xFFFFFF) != 0x0000FF) first = y;
    _fcameraproject(cam, 0, 0, 99.99f);
    s = addInt(s, " first=", first);
    s = addMilli(s, " projected=", _fprojectedy());
    s = addInt(s, " ground=", (_freadpixel(10, 119, _fbackbuffer()) & 0xFFFFFF) == 0xFFFFFF);
    line(s);
}

/* How many pixels from (x, y) stepping by (dx, dy) keep the colour. */
static int run(int x, int y, int dx, int dy, int rgb) {
    int n = 0;
    while (x >= 0 && x < 160 && y >= 0 && y < 120 && (_freadpixel(x, y, _fbackbuffer()) & 0xFFFFFF) == rgb) {
        ++n;
        x += dx;
        y += dy;
    }
    return n;
}

/* A red sprite seen by a camera pointed at it and rolled: an upright square
 * around its projected centre, two units across at its distance. */
static void billboard(void) {
    krStr* s = S("billboard");
    int sprite, cx, cy;
    const float distance = 8.3066239f; /* the length of (2, 1, 8) */
    newScene();
    sprite = _fcreatesprite(0);
    _fentitycolor(sprite, 255, 0, 0);
    _fpositionentity(sprite, 2, 1, 8, 0);
    _fpointentity(cam, sprite, 25);
    _frenderworld(1);
    _fcameraproject(cam, 2, 1, 8);
    cx = (int)_fprojectedx();
    cy = (int)_fprojectedy();
    /* Pointed at it: the middle of the view. */
    s = addInt(s, " centre=", cx >= 79 && cx <= 80 && cy >= 59 && cy <= 60);
    s = addInt(s, " width=", run(cx, cy, 1, 0, 0xFF0000) + run(cx, cy, -1, 0, 0xFF0000) - 1);
    s = addInt(s, " height=", run(cx, cy, 0, 1, 0xFF0000) + run(cx, cy, 0, -1, 0xFF0000) - 1);
    s = addMilli(s, " expected=", 2 * 80 / distance);
    s = addInt(s, " tris=", _ftrisrendered());
    _fturnentity(cam, 0, 180, 0, 0);
    _frenderworld(1);
    s = addInt(s, " behind=", _ftrisrendered());
    line(s);
}

void __MAIN(void) {
    _fgraphics3d(160, 120, 32, 2);
    io_report_open();
    checkerFromAbove();
    horizon();
    billboard();
    io_report_close();
}
