/* Meshes as collision and pick targets: a ball slides along a cube wall and
 * stops under a sphere mesh; the wall, scaled after it was hit, is met at
 * its new face; lines, entities, cameras and lines of sight meet cube and
 * sphere meshes, whose picks name the surface and triangle hit; cubes
 * placed apart, crossing, turned and nested are tested for intersection.
 * Writes one line per scenario to the file named by the command line. */
#include "korvo_collide3d.h"
#include "korvo_meshes.h"

/* A mesh placed and scaled in the world, of a collision type. */
static int placed(int mesh, float x, float y, float z, float sx, float sy, float sz, int type) {
    _fpositionentity(mesh, x, y, z, 1);
    _fscaleentity(mesh, sx, sy, sz, 1);
    _fentitytype(mesh, type, 0);
    return mesh;
}

/* A ball of type 1 moved by (dx, dy, dz) in one world update. */
static int pushed(float r, float x, float y, float z, float dx, float dy, float dz) {
    int b = ball(r, x, y, z);
    _ftranslateentity(b, dx, dy, dz, 1);
    _fupdateworld(1);
    return b;
}

/* A cube scaled into a wall x = 5 to 6 (x = 4.5 to 6.5 once its mesh is
 * doubled along x); a ball of radius 1 pushed by (10, 0, 5) into it. */
static void wall(void) {
    krStr* s = S("wall");
    int wall = placed(_fcreatecube(0), 5.5f, 0, 0, 0.5f, 50, 50, 2), b;
    _fcollisions(1, 2, 2, 2);
    b = pushed(1, 0, 0, 0, 10, 0, 5);
    s = addPosition(s, " at=", b);
    s = addInt(s, " count=", _fcountcollisions(b));
    s = addPoint(s, " contact=", _fcollisionx(b, 1), _fcollisiony(b, 1), _fcollisionz(b, 1));
    s = addPoint(s, " normal=", _fcollisionnx(b, 1), _fcollisionny(b, 1), _fcollisionnz(b, 1));
    s = addInt(s, " time=", milli(_fcollisiontime(b, 1)));
    s = addInt(s, " surface=", _fcollisionsurface(b, 1) == _fgetsurface(wall, 1));
    s = addInt(s, " triangle=", _fcollisiontriangle(b, 1));
    s = addInt(s, " wall_saw=", _fcollisionentity(wall, 1) == b);
    _ffreeentity(b);

    _fscalemesh(wall, 2, 1, 1);
    b = pushed(1, 0, 0, 0, 10, 0, 5);
    s = addPosition(s, " scaled_at=", b);
    s = addInt(s, " time=", milli(_fcollisiontime(b, 1)));
    report(s);
    _ffreeentity(b);
    _ffreeentity(wall);
    _fclearcollisions();
}

/* A sphere mesh of radius 2 at (0, 10, 0), met from below at its pole. */
static void sphereStop(void) {
    krStr* s = S("sphere_stop");
    int target = placed(_fcreatesphere(8, 0), 0, 10, 0, 2, 2, 2, 3), b;
    _fcollisions(1, 3, 2, 1);
    b = pushed(0.5f, 0, 4, 0, 0, 6, 0);
    s = addInt(s, " count=", _fcountcollisions(b));
    s = addPoint(s, " normal=", _fcollisionnx(b, 1), _fcollisionny(b, 1), _fcollisionnz(b, 1));
    s = addInt(s, " time=", milli(_fcollisiontime(b, 1)));
    s = addPosition(s, " at=", b);
    report(s);
    _ffreeentity(b);
    _ffreeentity(target);
    _fclearcollisions();
}

/* (b - a) x (c - a). */
static void cross(const float* a, const float* b, const float* c, float* out) {
    float e1[3], e2[3];
    int k;
    for (k = 0; k < 3; ++k) {
        e1[k] = b[k] - a[k];
        e2[k] = c[k] - a[k];
    }
    out[0] = e1[1] * e2[2] - e1[2] * e2[1];
    out[1] = e1[2] * e2[0] - e1[0] * e2[2];
    out[2] = e1[0] * e2[1] - e1[1] * e2[0];
}

static krStr* addPicked(krStr* s, int mesh) {
    s = addPoint(s, " at=", _fpickedx(), _fpickedy(), _fpickedz());
    s = addPoint(s, " normal=", _fpickednx(), _fpickedny(), _fpickednz());
    s = addInt(s, " time=", milli(_fpickedtime()));
    s = addInt(s, " surface=", _fpickedsurface() == _fgetsurface(mesh, 1));
    return addInt(s, " triangle=", _fpickedtriangle());
}

/* Whether the picked point lies on the picked triangle of the mesh (in
 * world space) and the picked normal is that triangle's face normal. */
static int onPickedTriangle(int mesh) {
    int surface = _fpickedsurface(), t = _fpickedtriangle(), c, k, inside = 1;
    float p[3][3], q[3], n[3], pn[3], nn, d, along;
    for (c = 0; c < 3; ++c) {
        int v = _ftrianglevertex(surface, t, c);
        _ftformpoint(_fvertexx(surface, v), _fvertexy(surface, v), _fvertexz(surface, v), mesh, 0);
        p[c][0] = _ftformedx();
        p[c][1] = _ftformedy();
        p[c][2] = _ftformedz();
    }
    q[0] = _fpickedx();
    q[1] = _fpickedy();
    q[2] = _fpickedz();
    pn[0] = _fpickednx();
    pn[1] = _fpickedny();
    pn[2] = _fpickednz();
    cross(p[0], p[1], p[2], n);
    nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    /* Inside: the point and each edge turn the way the triangle does. */
    for (c = 0; c < 3; ++c) {
        float e[3];
        cross(p[c], p[(c + 1) % 3], q, e);
        if (e[0] * n[0] + e[1] * n[1] + e[2] * n[2] < -0.0001f) inside = 0;
    }
    d = 0;
    along = 0;
    for (k = 0; k < 3; ++k) {
        d += (q[k] - p[0][k]) * n[k];
        along += pn[k] * n[k];
    }
    /* Within 0.001 of the plane; the normals agree to a cosine of 0.9999. */
    return inside && d * d < 0.000001f * nn && along > 0 && along * along > 0.9998f * nn;
}

static void picks(void) {
    krStr* s;
    int cube = placed(_fcreatecube(0), 0, 0, 10, 1, 1, 1, 0);
    int sphere = placed(_fcreatesphere(8, 0), 10, 0, 0, 2, 2, 2, 0);
    int looker, cam, a, b;
    float dx, dy, dz;
    _fentitypickmode(cube, 2, 1);
    _fentitypickmode(sphere, 2, 1);

    /* The cube's -z face is two triangles split along x + y = 0. */
    s = addInt(S("cube"), " picked=", _flinepick(0.5f, 0.25f, 0, 0, 0, 20, 0) == cube);
    s = addPicked(s, cube);
    s = addInt(s, " other_half=", _flinepick(-0.5f, -0.25f, 0, 0, 0, 20, 0) == cube);
    s = addInt(s, " triangle=", _fpickedtriangle());
    report(s);
    s = addInt(S("cube_radius"), " picked=", _flinepick(0.5f, 0.25f, 0, 0, 0, 20, 0.5f) == cube);
    report(addPicked(s, cube));
    _frotateentity(cube, 0, 45, 0, 1);
    s = addInt(S("cube_turned"), " picked=", _flinepick(0.3f, 0, 0, 0, 0, 20, 0) == cube);
    report(addPicked(s, cube));
    _frotateentity(cube, 0, 0, 0, 1);

    /* The sphere's facets lie within its radius of 2 and beyond 1.9. */
    s = addInt(S("sphere"), " picked=", _flinepick(0, 0.5f, 0.3f, 20, 0, 0, 0) == sphere);
    s = addInt(s, " surface=", _fpickedsurface() == _fgetsurface(sphere, 1));
    s = addInt(s, " on_triangle=", onPickedTriangle(sphere));
    dx = _fpickedx() - 10;
    dy = _fpickedy();
    dz = _fpickedz();
    dx = dx * dx + dy * dy + dz * dz;
    s = addInt(s, " within=", dx <= 4.0001f && dx >= 3.61f);
    report(s);

    looker = _fcreatepivot(0);
    s = addInt(S("others"), " entity_pick=", _fentitypick(looker, 20) == cube);
    s = addInt(s, " time=", milli(_fpickedtime()));
    cam = _fcreatecamera(0);
    _fcameraviewport(cam, 0, 0, 640, 480);
    _fcamerarange(cam, 1, 100);
    s = addInt(s, " camera_pick=", _fcamerapick(cam, 320, 240) == cube);
    s = addInt(s, " z=", milli(_fpickedz()));
    a = _fcreatepivot(0);
    b = _fcreatepivot(0);
    _fpositionentity(b, 0, 0, 20, 1);
    s = addInt(s, " visible=", _fentityvisible(a, b));
    _fentitypickmode(cube, 2, 0);
    s = addInt(s, " not_obscurer=", _fentityvisible(a, b));
    report(s);
    _ffreeentity(cube);
    _ffreeentity(sphere);
}

/* Cube a at the origin against cube b placed by position, yaw and scale. */
static void intersections(void) {
    static const float places[][5] = {
        {1, 1, 1, 0, 1},     /* corners overlapping */
        {3, 0, 0, 0, 1},     /* apart */
        {0, 2.2f, 0, 45, 1}, /* turned, an edge dipping into the top face */
        {0, 0, 0, 0, 0.5f},  /* nested: no faces cross */
        {0, 0, 0, 30, 1.1f}, /* turned in place: the sides cross */
    };
    krStr* s = S("intersect");
    int a = _fcreatecube(0), b = _fcreatecube(0), i;
    for (i = 0; i < 5; ++i) {
        _fpositionentity(b, places[i][0], places[i][1], places[i][2], 1);
        _frotateentity(b, 0, places[i][3], places[i][3], 1);
        _fscaleentity(b, places[i][4], places[i][4], places[i][4], 1);
        s = addInt(s, i ? "," : " ", _fmeshesintersect(a, b));
        s = addInt(s, "/", _fmeshesintersect(b, a));
    }
    report(s);
    _ffreeentity(a);
    _ffreeentity(b);
}

void __MAIN(void) {
    openReport();
    _fgraphics3d(160, 120, 32, 2);
    wall();
    sphereStop();
    picks();
    intersections();
    closeReport();
}
