/* Frames of the world render at 160 x 120, each saved as a BMP for the test
 * to read: a full-bright cube with its corners projected, a lit sphere, two
 * cameras' viewports, translucent quads, a mirror, two texture layers with
 * and without multitexturing, fog and the far range, wireframe, and a tween.
 * Writes name=value pairs to report.txt. */
#include "korvo_render3d.h"

static int cam;

static void frame(const char* file) {
    _frenderworld(1);
    _fsavebuffer(_fbackbuffer(), S(file));
}

static void newScene(void) {
    _fclearworld(1, 1, 1);
    _fambientlight(0, 0, 0);
    cam = _fcreatecamera(0);
}

static krStr* projectedCorners(krStr* s, int cube) {
    int n;
    for (n = 0; n < 8; ++n) {
        _ftformpoint(n & 1 ? 1 : -1, n & 2 ? 1 : -1, n & 4 ? 1 : -1, cube, 0);
        _fcameraproject(cam, _ftformedx(), _ftformedy(), _ftformedz());
        s = addMilli(s, n ? " " : "", _fprojectedx());
        s = addMilli(s, ",", _fprojectedy());
    }
    return s;
}

void __MAIN(void) {
    krStr* s = S("");
    int cube, sphere, light, other, near, far, tex1, tex2, quad;
    _fgraphics3d(160, 120, 32, 2);
    io_report_open();

    /* A turned full-bright cube. */
    newScene();
    _fpositionentity(cam, 0.3f, 0.5f, -6, 0);
    cube = _fcreatecube(0);
    _fentityfx(cube, 1);
    _fentitycolor(cube, 255, 0, 0);
    _frotateentity(cube, 25, 40, 10, 0);
    frame("cube.bmp");
    s = line(projectedCorners(S("corners="), cube));
    s = line(addInt(s, "tris=", _ftrisrendered()));

    /* A lit sphere: ambient 64 plus a light of 128 straight along the view. */
    newScene();
    _fambientlight(64, 64, 64);
    sphere = _fcreatesphere(64, 0);
    _fpositionentity(sphere, 0, 0, 5, 0);
    light = _fcreatelight(1, 0);
    _flightcolor(light, 128, 128, 128);
    frame("sphere.bmp");

    /* Two cameras: the lower order draws over the higher where they overlap. */
    newScene();
    _fcameraviewport(cam, 0, 0, 100, 120);
    _fcameraclscolor(cam, 255, 0, 0);
    _fentityorder(cam, 2);
    other = _fcreatecamera(0);
    _fcameraviewport(other, 60, 0, 100, 120);
    _fcameraclscolor(other, 0, 0, 255);
    _fentityorder(other, 1);
    frame("cameras.bmp");

    /* Two translucent full-bright quads, the far red one made last. */
    newScene();
    near = createQuad();
    _fpositionentity(near, 0, 0, 5, 0);
    _fentitycolor(near, 0, 255, 0);
    far = createQuad();
    _fpositionentity(far, 0, 0, 10, 0);
    _fentitycolor(far, 255, 0, 0);
    _fscaleentity(far, 4, 4, 1, 0);
    _fentityfx(near, 1);
    _fentityfx(far, 1);
    _fentityalpha(near, 0.5f);
    _fentityalpha(far, 0.5f);
    frame("alpha.bmp");

    /* A mirror level with the eye reflects a cube above it. */
    newScene();
    _fcreatemirror(0);
    cube = _fcreatecube(0);
    _fentityfx(cube, 1);
    _fentitycolor(cube, 255, 255, 255);
    _fpositionentity(cube, 1, 2.5f, 9, 0);
    _frotateentity(cube, 10, 30, 0, 0);
    frame("mirror.bmp");

    /* Two texture layers: the same image through one or two units. */
    newScene();
    tex1 = _fcreatetexture(32, 32, 1, 1);
    _fsetbuffer(_ftexturebuffer(tex1, 0));
    _fcolor(255, 200, 100);
    _frect(0, 0, 32, 32, 1);
    _fcolor(40, 80, 255);
    _frect(0, 0, 16, 16, 1);
    tex2 = _fcreatetexture(32, 32, 1, 1);
    _fsetbuffer(_ftexturebuffer(tex2, 0));
    _fcolor(128, 255, 128);
    _frect(0, 0, 32, 32, 1);
    _fcolor(255, 255, 255);
    _frect(16, 16, 16, 16, 1);
    _fsetbuffer(_fbackbuffer());
    quad = createQuad();
    _fpositionentity(quad, 0, 0, 2.5f, 0);
    _fentityfx(quad, 1);
    _fentitytexture(quad, tex1, 0, 0);
    _fentitytexture(quad, tex2, 0, 1);
    _fhwmultitex(1);
    frame("multitex_on.bmp");
    _fhwmultitex(0);
    frame("multitex_off.bmp");
    _fhwmultitex(1);

    /* Fog from 5 to 15 and a far range of 15: a face at 10 is half fogged,
     * one beyond 15 is not drawn. */
    newScene();
    _fcamerarange(cam, 1, 15);
    _fcamerafogmode(cam, 1);
    _fcamerafogrange(cam, 5, 15);
    _fcamerafogcolor(cam, 0, 0, 255);
    _fcameraclscolor(cam, 0, 255, 0);
    near = createQuad();
    _fentityfx(near, 1);
    _fpositionentity(near, -2, 0, 10, 0);
    far = createQuad();
    _fentityfx(far, 1);
    _fpositionentity(far, 2, 0, 16, 0);
    frame("fog.bmp");

    /* A quad filling the view, as lines. */
    newScene();
    quad = createQuad();
    _fentityfx(quad, 1);
    _fpositionentity(quad, 0, 0, 1.5f, 0);
    _fwireframe(1);
    frame("wireframe.bmp");
    _fwireframe(0);

    /* Captured at x = -3, moved to 3: a tween of 0.5 draws it at 0. */
    newScene();
    _fpositionentity(cam, 0, 0, -10, 0);
    cube = _fcreatecube(0);
    _fentityfx(cube, 1);
    _fpositionentity(cube, -3, 0, 0, 0);
    _fcaptureworld();
    _fpositionentity(cube, 3, 0, 0, 0);
    _frenderworld(0.5f);
    _fsavebuffer(_fbackbuffer(), S("tween.bmp"));
    frame("current.bmp");

    io_report_close();
}
