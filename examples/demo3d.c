/* The 3D demo: a lit, textured scene of primitives on a translucent floor
 * that a mirror reflects, ringed by hills, seen by a camera circling it,
 * while balls roll and bounce off the blocks and walls through the world's
 * collisions and an animated MD2 figure runs round the scene (the faerie of
 * Debian's assimp-testmodels package, which the setup installs; without it
 * the scene has no figure).
 *
 * When its window shows on a display it runs until Escape is pressed or the
 * window is closed. Otherwise it draws a fixed number of frames, writes the
 * last one to a BMP file and prints the file's path on standard output: the
 * file is the program's first argument, or demo3d.bmp in the current
 * directory. */
#include "demo_support.h"

#define WIDTH 640
#define HEIGHT 480
#define HEADLESS_FRAMES 24
#define KEY_ESCAPE 1
#define BALLS 6
#define BALL_TYPE 1
#define SOLID_TYPE 2
#define FIGURE_FOLDER "/usr/share/assimp/models/MD2/"
#define FIGURE_RUN_FIRST 40 /* the file's "run" frames */
#define FIGURE_RUN_LAST 46

/* sin and cos of degrees from a short series: the demo needs only smooth
 * motion, and program modules have no maths library. */
static float wrap(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

static float sinDeg(float d) {
    float x = wrap(d) * 0.017453292f, x2 = x * x;
    return x * (1 - x2 / 6 * (1 - x2 / 20 * (1 - x2 / 42 * (1 - x2 / 72))));
}

static float cosDeg(float d) {
    return sinDeg(d + 90);
}

/* A 64 x 64 texture of two colours in 8 x 8 checks. */
static int checkerTexture(int r1, int g1, int b1, int r2, int g2, int b2) {
    int t = _fcreatetexture(64, 64, 1 | 8, 1), x, y;
    _fsetbuffer(_ftexturebuffer(t, 0));
    _fcolor(r1, g1, b1);
    _frect(0, 0, 64, 64, 1);
    _fcolor(r2, g2, b2);
    for (y = 0; y < 8; ++y)
        for (x = y & 1; x < 8; x += 2) _frect(x * 8, y * 8, 8, 8, 1);
    _fsetbuffer(_fbackbuffer());
    return t;
}

static int solid(int mesh, float x, float y, float z, int texture) {
    _fpositionentity(mesh, x, y, z, 0);
    if (texture) _fentitytexture(mesh, texture, 0, 0);
    _fentitytype(mesh, SOLID_TYPE, 0);
    return mesh;
}

/* The ground: a wide flat box under a translucent skin, so that the mirror
 * at its level shows through. Planes and sprites take their place in the
 * scene here once the engine has them: a plane as the ground and sprites
 * as glowing markers over the blocks. */
static void buildGround(int texture) {
    int floor = _fcreatecube(0), mirror;
    _fscaleentity(floor, 20, 0.1f, 20, 0);
    solid(floor, 0, -0.1f, 0, texture);
    _fscaletexture(texture, 0.1f, 0.1f);
    _fentityalpha(floor, 0.5f);
    mirror = _fcreatemirror(0);
    _fpositionentity(mirror, 0, 0, 0, 0);
}

/* Hills around the arena: a terrain whose heights grow with the distance
 * from the middle, rippled, sunk below the floor inside the walls. */
static void buildHills(void) {
    int hills = _fcreateterrain(64, 0), x, z;
    for (z = 0; z < 64; ++z)
        for (x = 0; x < 64; ++x) {
            float dx = (x - 32) / 32.0f, dz = (z - 32) / 32.0f, d2 = dx * dx + dz * dz;
            float h = d2 * 0.6f * (1 + 0.3f * sinDeg(x * 40.0f) * cosDeg(z * 30.0f));
            _fmodifyterrain(hills, x, z, h > 1 ? 1 : h, 0);
        }
    _fscaleentity(hills, 3, 14, 3, 0);
    _fpositionentity(hills, -96, -1, -96, 0);
    _fterraindetail(hills, 4000, 1);
    _fterrainshading(hills, 1);
    _fentitytexture(hills, checkerTexture(70, 120, 60, 90, 150, 70), 0, 0);
}

static void buildScene(int balls[BALLS]) {
    int bricks = checkerTexture(180, 80, 60, 220, 200, 180);
    int tiles = checkerTexture(40, 40, 60, 200, 200, 220);
    int light, lamp, glass, n, wall;

    _fambientlight(70, 70, 80);
    light = _fcreatelight(1, 0);
    _frotateentity(light, 50, 30, 0, 0);
    _flightcolor(light, 200, 190, 170);
    lamp = _fcreatelight(2, 0);
    _fpositionentity(lamp, 0, 4, 0, 0);
    _flightcolor(lamp, 120, 120, 255);

    buildGround(tiles);
    buildHills();
    for (n = 0; n < 4; ++n) {
        wall = solid(_fcreatecube(0), n < 2 ? (n ? 12 : -12) : 0, 1, n < 2 ? 0 : (n == 2 ? 12 : -12), bricks);
        _fscaleentity(wall, n < 2 ? 0.5f : 12, 1, n < 2 ? 12 : 0.5f, 0);
    }
    solid(_fcreatecube(0), -4, 1, 3, bricks);
    _fentitycolor(solid(_fcreatecylinder(24, 1, 0), 4, 1, 4, 0), 90, 200, 120);
    _fentitycolor(solid(_fcreatecone(24, 1, 0), 3, 1, -4, 0), 240, 200, 60);
    glass = solid(_fcreatecube(0), -3, 1, -3, 0);
    _fentitycolor(glass, 120, 180, 255);
    _fentityalpha(glass, 0.5f);
    _fentityshininess(solid(_fcreatesphere(24, 0), 0, 1.5f, 0, 0), 0.8f);

    _fcollisions(BALL_TYPE, SOLID_TYPE, 2, 2);
    for (n = 0; n < BALLS; ++n) {
        balls[n] = _fcreatesphere(12, 0);
        _fscaleentity(balls[n], 0.4f, 0.4f, 0.4f, 0);
        _fentitycolor(balls[n], 255, 60 + n * 30, 60);
        _fentityradius(balls[n], 0.4f, 0);
        _fentitytype(balls[n], BALL_TYPE, 0);
        _fpositionentity(balls[n], -8 + n * 3, 0.45f, n & 1 ? 6 : -7, 0);
        _frotateentity(balls[n], 0, n * 60 + 20, 0, 0);
        _fresetentity(balls[n]);
    }
}

/* The MD2 figure, in its skin, running its frames in a loop; 0 when the
 * model is not there. */
static int loadFigure(void) {
    int figure = _floadmd2(S(FIGURE_FOLDER "faerie.md2"), 0), skin;
    if (!figure) return 0;
    skin = _floadtexture(S(FIGURE_FOLDER "faerie2.bmp"), 1);
    if (skin) _fentitytexture(figure, skin, 0, 0);
    _fscaleentity(figure, 0.04f, 0.04f, 0.04f, 0);
    _fanimatemd2(figure, 1, 0.3f, FIGURE_RUN_FIRST, FIGURE_RUN_LAST, 0);
    return figure;
}

/* The figure runs round a circle, facing the way it runs. */
static void placeFigure(int figure, int frame) {
    float a = frame * 2.0f;
    if (!figure) return;
    _fpositionentity(figure, sinDeg(a) * 8, 1.0f, -cosDeg(a) * 8, 0);
    _frotateentity(figure, 0, a - 90, 0, 0);
}

/* Balls roll forward; a ball that hit something turns away. */
static void moveBalls(int balls[BALLS]) {
    int n;
    for (n = 0; n < BALLS; ++n) {
        _fmoveentity(balls[n], 0, 0, 0.25f);
        _fpositionentity(balls[n], _fentityx(balls[n], 0), 0.45f, _fentityz(balls[n], 0), 0);
    }
    _fupdateworld(1);
    for (n = 0; n < BALLS; ++n)
        if (_fcountcollisions(balls[n])) _fturnentity(balls[n], 0, 150 + n * 7, 0, 0);
}

static void placeCamera(int camera, int frame) {
    float a = frame * 1.5f;
    _fpositionentity(camera, sinDeg(a) * 16, 6 + sinDeg(frame * 2.0f), -cosDeg(a) * 16, 0);
    _frotateentity(camera, 18, a, 0, 0);
}

void __MAIN(void) {
    int headless;
    int balls[BALLS], camera, figure, frame;
    krStr* path = 0;

    _fapptitle(S("Korvo Basic 3D demo"), S(""));
    _fgraphics3d(WIDTH, HEIGHT, 0, 2);
    headless = !windowShown();
    camera = _fcreatecamera(0);
    _fcameraclscolor(camera, 30, 40, 70);
    _fcamerarange(camera, 0.5f, 100);
    buildScene(balls);
    figure = loadFigure();

    for (frame = 0; !headless || frame < HEADLESS_FRAMES; ++frame) {
        placeFigure(figure, frame);
        moveBalls(balls);
        placeCamera(camera, frame);
        _frenderworld(1);
        if (!headless && _fkeyhit(KEY_ESCAPE)) break;
        if (!headless) _fflip(1);
    }
    if (!headless) return;

    __krStrStore(&path, programArgument());
    if (isEmpty(__krStrLoad(&path))) __krStrStore(&path, __krStrConcat(_fcurrentdir(), S("demo3d.bmp")));
    if (!_fsavebuffer(_fbackbuffer(), __krStrLoad(&path)))
        cannotWrite(__krStrLoad(&path));
    printLine(__krStrConcat(S("Frame written to "), __krStrLoad(&path)));
}
