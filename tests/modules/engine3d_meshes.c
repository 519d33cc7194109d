/* Meshes as a program sees them: the primitives' counts, numbering and
 * winding, whole-mesh reshaping, merging, vertex editing and queries,
 * smooth normals and baked light. Writes name=value pairs to report.txt. */
#include "korvo_meshes.h"

/* Triangles of the mesh whose face normal (p1 - p0) x (p2 - p0) points
 * towards the origin: none, for a closed shape wound outward around it. */
static int inwardTriangles(int mesh) {
    int bad = 0, n, s, t, c;
    /* Surfaces are numbered from 1 up to and including the count, while triangles and vertices
       start at 0, so the two loops have different bounds. */
    for (n = 1; n <= _fcountsurfaces(mesh); ++n) {
        s = _fgetsurface(mesh, n);
        for (t = 0; t < _fcounttriangles(s); ++t) {
            float p[3][3], e1[3], e2[3], cr[3], mid[3];
            for (c = 0; c < 3; ++c) {
                int v = _ftrianglevertex(s, t, c);
                p[c][0] = _fvertexx(s, v);
                p[c][1] = _fvertexy(s, v);
                p[c][2] = _fvertexz(s, v);
            }
            for (c = 0; c < 3; ++c) {
                e1[c] = p[1][c] - p[0][c];
                e2[c] = p[2][c] - p[0][c];
                /* The sum of the corners is three times the triangle's middle. Only the sign of
                   the product below matters, so it is not divided. */
                mid[c] = p[0][c] + p[1][c] + p[2][c];
            }
            cr[0] = e1[1] * e2[2] - e1[2] * e2[1];
            cr[1] = e1[2] * e2[0] - e1[0] * e2[2];
            cr[2] = e1[0] * e2[1] - e1[1] * e2[0];
            /* Corners (0,0,1), (1,0,1), (0,1,1) give normal (0,0,1) and mid (1,1,3), so 3:
               outward. With two corners swapped it is -3 and counts. Zero counts too, which takes
               in a triangle without area and one whose plane runs through the origin. */
            if (cr[0] * mid[0] + cr[1] * mid[1] + cr[2] * mid[2] <= 0) ++bad;
        }
    }
    return bad;
}

/* Only x carries the label; y and z follow a comma. Callers must go on with the returned string. */
static krStr* addVertex3(krStr* s, const char* label, int surface, int v) {
    s = addMilli(s, label, _fvertexx(surface, v));
    s = addMilli(s, ",", _fvertexy(surface, v));
    return addMilli(s, ",", _fvertexz(surface, v));
}

static krStr* addNormal3(krStr* s, const char* label, int surface, int v) {
    s = addMilli(s, label, _fvertexnx(surface, v));
    s = addMilli(s, ",", _fvertexny(surface, v));
    return addMilli(s, ",", _fvertexnz(surface, v));
}

/* Corners are written in stored order, since that order is the winding and is what a flip changes. */
static krStr* addTriangle3(krStr* s, const char* label, int surface, int t) {
    s = addInt(s, label, _ftrianglevertex(surface, t, 0));
    s = addInt(s, ",", _ftrianglevertex(surface, t, 1));
    return addInt(s, ",", _ftrianglevertex(surface, t, 2));
}

void __MAIN(void) {
    krStr* s = S("");
    int m, surf, k, bad, a, b, c, seg;
    _fgraphics3d(160, 120, 32, 2);
    io_report_open();

    /* Primitives. */
    m = _fcreatesphere(8, 0);
    surf = _fgetsurface(m, 1);
    s = addInt(s, " sphere=", _fcountsurfaces(m));
    s = addInt(s, "/", _fcountvertices(surf));
    s = addInt(s, "/", _fcounttriangles(surf));
    s = addVertex3(s, " sphere16=", surf, 16);
    m = _fcreatecube(0);
    surf = _fgetsurface(m, 1);
    s = addVertex3(s, " cube0=", surf, 0);
    /* The last argument picks the coordinate set: u comes from set 0 here and v from set 1 on the
       next line, so the pair reads from both sets. */
    s = addMilli(s, " uv0=", _fvertexu(surf, 0, 0));
    s = addMilli(s, ",", _fvertexv(surf, 0, 1));
    s = addMilli(s, " nz0=", _fvertexnz(surf, 0));
    s = addVertex3(s, " cube2=", surf, 2);
    s = addMilli(s, " uv2=", _fvertexu(surf, 2, 0));
    s = addMilli(s, ",", _fvertexv(surf, 2, 0));
    s = addMilli(s, " width=", _fmeshwidth(m));
    s = line(s);
    m = _fcreatecylinder(8, 1, 0);
    s = addInt(s, " cylinder=", _fcountvertices(_fgetsurface(m, 1)));
    s = addInt(s, "/", _fcounttriangles(_fgetsurface(m, 1)));
    s = addInt(s, "+", _fcountvertices(_fgetsurface(m, 2)));
    s = addInt(s, "/", _fcounttriangles(_fgetsurface(m, 2)));
    s = addInt(s, " open=", _fcountsurfaces(_fcreatecylinder(8, 0, 0)));
    m = _fcreatecone(3, 1, 0);
    s = addInt(s, " cone=", _fcountvertices(_fgetsurface(m, 1)));
    s = addInt(s, "/", _fcounttriangles(_fgetsurface(m, 1)));
    s = addInt(s, "+", _fcountvertices(_fgetsurface(m, 2)));
    s = addInt(s, "/", _fcounttriangles(_fgetsurface(m, 2)));

    /* Winding over segment counts, each mesh freed by ClearWorld below. */
    bad = inwardTriangles(_fcreatecube(0));
    for (seg = 2; seg <= 12; ++seg) bad += inwardTriangles(_fcreatesphere(seg, 0));
    for (seg = 3; seg <= 12; ++seg) {
        bad += inwardTriangles(_fcreatecylinder(seg, 1, 0));
        bad += inwardTriangles(_fcreatecone(seg, 1, 0));
    }
    /* One sum stands for 32 meshes: a cube, 11 spheres, 10 cylinders and 10 cones. A value above 0
       does not tell which shape is at fault. */
    s = addInt(s, " inward=", bad);
    _fclearworld(1, 1, 1);

    s = line(s);
    /* Fitting, scaling, turning and moving. */
    m = _fcreatecube(0);
    /* The target box starts at the origin and measures 4 by 2 by 1. A cube 2 units wide needs the
       factors 2, 1 and 0.5, which the closing 0 allows to differ. */
    _ffitmesh(m, 0, 0, 0, 4, 2, 1, 0);
    s = addMilli(s, " fit=", _fmeshwidth(m));
    s = addMilli(s, "x", _fmeshheight(m));
    s = addMilli(s, "x", _fmeshdepth(m));
    s = addVertex3(s, " fit0=", _fgetsurface(m, 1), 0);
    m = _fcreatecube(0);
    /* With the closing 1 a single factor serves all three axes. The largest that keeps the cube
       inside the box is 0.5, set by the depth of 1. */
    _ffitmesh(m, 0, 0, 0, 4, 2, 1, 1);
    s = addMilli(s, " uniform=", _fmeshwidth(m));
    s = addVertex3(s, " uniform0=", _fgetsurface(m, 1), 0);
    s = line(s);
    m = _fcreatemesh(0);
    surf = _fcreatesurface(m, 0);
    _faddvertex(surf, 0, 0, 1, 0, 0, 1);
    _fvertexnormal(surf, 0, 0, 1, 0);
    /* The vertex leaves the z axis for the x axis, still at distance 1; the sign of the x written
       shows which way a positive turn goes. */
    _frotatemesh(m, 0, 90, 0);
    s = addVertex3(s, " turned=", surf, 0);
    /* Turning back puts vertex 0 at (0,0,1) again, so the steps below start from a known place. */
    _frotatemesh(m, 0, -90, 0);
    _fvertexnormal(surf, 0, 1, 0, 0);
    _faddvertex(surf, 0, 0, 0, 0, 0, 1);
    _fvertexnormal(surf, 1, 0, 1, 0);
    /* One normal lies along the doubled axis and one across it. Neither should change direction,
       so the output shows what scaling does to their lengths. */
    _fscalemesh(m, 2, 1, 1);
    s = addNormal3(s, " scaledn=", surf, 0);
    s = addNormal3(s, "/", surf, 1);
    /* Vertex 0 had x = 0, so doubling x left it at (0,0,1); moved by (1,2,3) it comes to (1,2,4). */
    _fpositionmesh(m, 1, 2, 3);
    s = addVertex3(s, " moved=", surf, 0);

    s = line(s);
    /* Flipping twice restores triangles and normals. */
    m = _fcreatecube(0);
    surf = _fgetsurface(m, 1);
    _fflipmesh(m);
    s = addTriangle3(s, " flipped=", surf, 0);
    s = addNormal3(s, "/", surf, 0);
    _fflipmesh(m);
    s = addTriangle3(s, " restored=", surf, 0);
    s = addNormal3(s, "/", surf, 0);

    s = line(s);
    /* Merging: added triangles index the added vertices; equal brushes merge. */
    a = _fcreatemesh(0);
    surf = _fcreatesurface(a, 0);
    /* These ten vertices have no triangles, so the one added from b becomes triangle 0, and its
       corners 0, 1, 2 have to become 10, 11, 12. */
    for (k = 0; k < 10; ++k) _faddvertex(surf, (float)k, 0, 0, 0, 0, 1);
    b = _fcreatemesh(0);
    surf = _fcreatesurface(b, 0);
    for (k = 0; k < 3; ++k) _faddvertex(surf, 0, (float)k, 0, 0, 0, 1);
    _faddtriangle(surf, 0, 1, 2);
    /* The source comes first and the target second: b is added to a. Vertex 12, read below, is b's
       vertex 2, with y = 2. */
    _faddmesh(b, a);
    surf = _fgetsurface(a, 1);
    s = addInt(s, " added=", _fcountsurfaces(a));
    s = addTriangle3(s, "/", surf, 0);
    s = addMilli(s, " addedy=", _fvertexy(surf, 12));
    _fcreatesurface(b, 0);
    c = _fcopymesh(b, 0);
    s = addInt(s, " copied=", _fcountsurfaces(c));
    s = addInt(s, "/", _fcountvertices(_fgetsurface(c, 1)));
    c = _fcreatecylinder(8, 1, 0);
    /* Added twice so that the surface count also shows whether the second pass reuses the surfaces
       the first one filled. */
    _faddmesh(c, b);
    _faddmesh(c, b);
    s = addInt(s, " twice=", _fcountsurfaces(b));
    s = addInt(s, "/", _fcounttriangles(_fgetsurface(b, 1)));

    s = line(s);
    /* Vertices one by one. */
    m = _fcreatemesh(0);
    surf = _fcreatesurface(m, 0);
    s = addInt(s, " numbers=", _faddvertex(surf, 1, 2, 3, 0.25f, 0.75f, 9));
    s = addInt(s, ",", _faddvertex(surf, 4, 5, 6, 0, 0, 1));
    s = addInt(s, ",", _faddvertex(surf, 7, 8, 9, 0, 0, 1));
    s = addInt(s, " tris=", _faddtriangle(surf, 0, 1, 2));
    /* 70000 does not fit in 16 bits: cut to them it is 70000 - 65536 = 4464. The next line reads
       back what was stored. */
    s = addInt(s, ",", _faddtriangle(surf, 70000, 1, 2));
    s = addInt(s, " cut=", _ftrianglevertex(surf, 1, 0));
    s = addVertex3(s, " v0=", surf, 0);
    /* The three channels are summed into one number: full white gives 3 * 255 = 765. This has to
       be read before the colour is set below. */
    s = addMilli(s, " white=", _fvertexred(surf, 0) + _fvertexgreen(surf, 0) + _fvertexblue(surf, 0));
    s = addMilli(s, "/", _fvertexalpha(surf, 0));
    s = addNormal3(s, " n0=", surf, 0);
    s = line(s);
    /* Each channel tries another case: above 255, below 0, and a fraction. */
    _fvertexcolor(surf, 0, 300, -5, 127.9f, 0.5f);
    s = addMilli(s, " rgba=", _fvertexred(surf, 0));
    s = addMilli(s, ",", _fvertexgreen(surf, 0));
    s = addMilli(s, ",", _fvertexblue(surf, 0));
    s = addMilli(s, ",", _fvertexalpha(surf, 0));
    /* The last argument aims this at set 1. Set 0 is read afterwards as well, to show that it
       still holds the 0.25 and 0.75 given when the vertex was added. */
    _fvertextexcoords(surf, 0, 0.5f, 0.5f, 1, 1);
    s = addMilli(s, " uv=", _fvertexu(surf, 0, 0));
    s = addMilli(s, ",", _fvertexv(surf, 0, 0));
    s = addMilli(s, ",", _fvertexu(surf, 0, 1));
    s = addMilli(s, " w=", _fvertexw(surf, 0, 0));
    _fvertexcoords(surf, 1, -1, -2, -3);
    /* The surface has vertices 0 to 2 only, so 99 names none; the counts written below show
       whether the call changed them. */
    _fvertexcoords(surf, 99, 5, 5, 5);
    s = addVertex3(s, " v1=", surf, 1);
    s = addInt(s, " counts=", _fcountvertices(surf));
    s = addInt(s, "/", _fcounttriangles(surf));
    /* The flags 0 and 1 keep the vertices and drop the triangles. */
    _fclearsurface(surf, 0, 1);
    s = addInt(s, " cleared=", _fcountvertices(surf));
    s = addInt(s, "/", _fcounttriangles(surf));

    s = line(s);
    /* Smooth normals: cube corners are rounded; an unused vertex keeps none. */
    m = _fcreatecube(0);
    surf = _fgetsurface(m, 1);
    /* The cube's own vertices are 0 to 23, four for each face, so this one gets number 24. No
       triangle uses it. */
    _faddvertex(surf, 5, 5, 5, 0, 0, 1);
    /* Three faces meet at a corner, each with its own vertex there. If they weigh alike, every
       component of the joined normal has size 1 / sqrt(3), about 0.577. */
    _fupdatenormals(m);
    s = addNormal3(s, " smooth0=", surf, 0);
    s = addNormal3(s, "/", surf, 13);
    s = addNormal3(s, " unused=", surf, 24);

    s = line(s);
    /* Baked light. */
    m = _fcreatecube(0);
    surf = _fgetsurface(m, 1);
    /* Vertex 1 starts black, so its colour afterwards is what the light added, while vertex 0
       keeps its starting colour for comparison. The odd alpha shows whether baking touches it. */
    _fvertexcolor(surf, 1, 0, 0, 0, 0.25f);
    _flightmesh(m, 255, 0, 0, 0, 0, 0, 0);
    s = addMilli(s, " lit0=", _fvertexred(surf, 0));
    s = addMilli(s, ",", _fvertexgreen(surf, 0));
    s = addMilli(s, " lit1=", _fvertexred(surf, 1));
    s = addMilli(s, ",", _fvertexgreen(surf, 1));
    s = addMilli(s, ",", _fvertexalpha(surf, 1));
    m = _fcreatemesh(0);
    surf = _fcreatesurface(m, 0);
    _faddvertex(surf, 0, 0, 0, 0, 0, 1);
    _fvertexcolor(surf, 0, 0, 0, 0, 1);
    _fvertexnormal(surf, 0, 0, 0, 3);
    _faddvertex(surf, 0, 0, 0, 0, 0, 1);
    _fvertexcolor(surf, 1, 0, 0, 0, 1);
    _fvertexnormal(surf, 1, 0, 0, -1);
    /* The light is at z = 5 with range 10, and both vertices are at the origin. Vertex 0 faces it
       with a normal of length 3, which shows whether length matters; vertex 1 faces away. */
    _flightmesh(m, 50, 0, 0, 10, 0, 0, 5);
    s = addMilli(s, " near=", _fvertexred(surf, 0));
    s = addMilli(s, " away=", _fvertexred(surf, 1));

    s = line(s);
    /* In view of a camera. */
    c = _fcreatecamera(0);
    m = _fcreatecube(0);
    _fpositionentity(m, 0, 0, 10, 0);
    s = addInt(s, " inview=", _fentityinview(m, c));
    _fpositionentity(m, 0, 0, -10, 0);
    s = addInt(s, ",", _fentityinview(m, c));
    /* The cube now spans z = 0.5 to 2.5, so its front is very close to the camera while the rest
       reaches further into view. */
    _fpositionentity(m, 0, 0, 1.5f, 0);
    s = addInt(s, ",", _fentityinview(m, c));
    s = addInt(s, " empty=", _fentityinview(_fcreatemesh(0), c));
    line(s);
    /* The report is closed first because End stops the program. */
    io_report_close();
    _fend();
}
