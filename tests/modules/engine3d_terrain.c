/* Terrains in a running program: picks straight down onto a placed, turned
 * and scaled terrain at fractional grid positions beside the surface point
 * that TerrainX, TerrainY and TerrainZ give there; a ball dropped onto a
 * ramp stops a radius off its slope, one rising from below passes; and the
 * statistics of frames seen from far and near. Writes one line per
 * scenario to the file named by the command line. */
#include "korvo_collide3d.h"
#include "korvo_render3d.h"

/* The bumpy terrain's height byte at a grid point. */
static int bump(int x, int z) {
    return (x * 37 + z * 11) % 23 * 11;
}

static int makeBumps(void) {
    int t = _fcreateterrain(32, 0), x, z;
    for (z = 0; z < 32; ++z)
        for (x = 0; x < 32; ++x) _fmodifyterrain(t, x, z, (bump(x, z) + 0.5f) / 255, 0);
    _fpositionentity(t, -5, 1, 7, 1);
    _frotateentity(t, 0, 30, 0, 1);
    _fscaleentity(t, 2, 10, 3, 1);
    _fentitypickmode(t, 2, 1);
    return t;
}

/* Local (x, z) of the bumpy terrain in hundredths. */
static void pickAt(int t, int x100, int z100) {
    krStr* s = addInt(S("pick"), " local=", x100);
    float wx, wz;
    s = addInt(s, ",", z100);
    _ftformpoint(x100 / 100.0f, 0, z100 / 100.0f, t, 0);
    wx = _ftformedx();
    wz = _ftformedz();
    s = addInt(s, " picked=", _flinepick(wx, 50, wz, 0, -100, 0, 0) == t);
    s = addPoint(s, " at=", _fpickedx(), _fpickedy(), _fpickedz());
    s = addPoint(s, " world=", wx, 0, wz);
    s = addPoint(s, " surface=", _fterrainx(t, wx, 0, wz), _fterrainy(t, wx, 0, wz), _fterrainz(t, wx, 0, wz));
    report(s);
}

/* A ramp rising 16 height bytes a cell along x, ten units high at full
 * height, far from the bumps. */
static int makeRamp(void) {
    int t = _fcreateterrain(16, 0), x, z;
    for (z = 0; z < 16; ++z)
        for (x = 0; x < 16; ++x) _fmodifyterrain(t, x, z, (x * 16 + 0.5f) / 255, 1);
    _fpositionentity(t, 100, 0, 0, 1);
    _fscaleentity(t, 1, 10, 1, 1);
    _fentitytype(t, 2, 0);
    return t;
}

static void drop(const char* label, int ramp, float y, float dy) {
    int b = ball(0.5f, 105.5f, y, 8);
    krStr* s = S(label);
    _ftranslateentity(b, 0, dy, 0, 1);
    _fupdateworld(1);
    s = addPosition(s, " at=", b);
    s = addInt(s, " count=", _fcountcollisions(b));
    if (_fcountcollisions(b)) s = addPoint(s, " normal=", _fcollisionnx(b, 1), _fcollisionny(b, 1), _fcollisionnz(b, 1));
    s = addInt(s, " surface=", milli(_fterrainy(ramp, _fentityx(b, 1), 0, _fentityz(b, 1))));
    report(s);
    _ffreeentity(b);
}

/* Renders the bumps alone from (x, y, z) looking down at pitch degrees. */
static void frame(int camera, float x, float y, float z, float pitch) {
    krStr* s = S("frame");
    _fpositionentity(camera, x, y, z, 1);
    _frotateentity(camera, pitch, 0, 0, 1);
    _frenderworld(1);
    s = addInt(s, " tris=", _ftrisrendered());
    s = addInt(s, " vertices=", (int)_fstats3d(1));
    s = addInt(s, " triangles=", (int)_fstats3d(2));
    report(s);
}

void __MAIN(void) {
    int bumps, ramp, camera;
    openReport();
    _fgraphics3d(160, 120, 32, 2);
    bumps = makeBumps();
    pickAt(bumps, 325, 450);
    pickAt(bumps, 1070, 2010);
    pickAt(bumps, 50, 50);
    pickAt(bumps, 1790, 230);
    pickAt(bumps, 500, 875);
    pickAt(bumps, 3150, 3025);

    ramp = makeRamp();
    _fcollisions(1, 2, 2, 1);
    drop("fall", ramp, 20, -30);
    drop("rise", ramp, -10, 30);

    _fhideentity(ramp);
    camera = _fcreatecamera(0);
    _fterraindetail(bumps, 3000, 0);
    frame(camera, 20, 400, -300, 40);
    frame(camera, 20, 40, 40, 60);
    frame(camera, 20, 400, -300, 40);
    _fterraindetail(bumps, 300, 1);
    frame(camera, 20, 40, 40, 60);
    closeReport();
}
