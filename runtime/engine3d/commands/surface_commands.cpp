// Building and reading surfaces vertex by vertex. Surface handles are
// checked in every run, and so are vertex numbers: a call on a surface that
// does not exist or a vertex outside it does nothing and answers 0.
#include "runtime/engine3d/brush/brush.h"
#include "runtime/engine3d/mesh/surface.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/module/mesh_args.h"
#include "shared/run/command_thunk.h"

namespace {

void clearSurface(int surface, int vertices, int triangles) {
    if (Surface* s = surfaceArg(surface)) s->clear(vertices != 0, triangles != 0);
}

void paintSurface(int surface, int brush) {
    // Both handles are looked up before either is tested, so both checks run even when the first
    // one fails.
    Brush* b = brushArg(brush);
    Surface* s = surfaceArg(surface);
    if (b && s) s->setBrush(*b);
}

// The unnamed last float is the w of the command string. It is accepted so that the signature
// fits, and then dropped, because the vertex is given just u and v.
int addVertex(int surface, float x, float y, float z, float u, float v, float) {
    Surface* s = surfaceArg(surface);
    if (!s) return 0;
    SurfaceVertex vertex;
    vertex.position = {x, y, z};
    // Both texture coordinate sets start out equal; VertexTexCoords can change one of them
    // afterwards.
    vertex.tex[0][0] = vertex.tex[1][0] = u;
    vertex.tex[0][1] = vertex.tex[1][1] = v;
    return s->addVertex(vertex);
}

int addTriangle(int surface, int v0, int v1, int v2) {
    Surface* s = surfaceArg(surface);
    return s ? s->addTriangle(v0, v1, v2) : 0;
}

void vertexCoords(int surface, int index, float x, float y, float z) {
    // The index is handed on as it came. The range test in readVertex serves the reading commands,
    // so for the writing ones the range is a matter for the Surface setters.
    if (Surface* s = surfaceArg(surface)) s->setPosition(index, {x, y, z});
}

void vertexNormal(int surface, int index, float x, float y, float z) {
    if (Surface* s = surfaceArg(surface)) s->setNormal(index, {x, y, z});
}

// Clamped to 0 to 255 and truncated.
uint32_t colorByte(float v) {
    // Written as a negated comparison so that a NaN, which compares false with everything, also
    // gives 0 and never reaches the cast. Truncation means 254.9 becomes 254.
    if (!(v > 0)) return 0;
    return v >= 255 ? 255 : static_cast<uint32_t>(v);
}

void vertexColor(int surface, int index, float r, float g, float b, float alpha) {
    // Packed from the top byte down as alpha, red, green, blue. Alpha arrives as 0 to 1 and is
    // scaled first, while the colors arrive as 0 to 255: red 255, green 128, blue 0 and alpha 0.5
    // give 0x7FFF8000.
    if (Surface* s = surfaceArg(surface))
        s->setColor(index, colorByte(alpha * 255) << 24 | colorByte(r) << 16 | colorByte(g) << 8 | colorByte(b));
}

// As in addVertex, the unnamed float is w and is not stored.
void vertexTexCoords(int surface, int index, float u, float v, float, int set) {
    if (Surface* s = surfaceArg(surface)) s->setTexCoords(index, set, u, v);
}

int countVertices(int surface) {
    Surface* s = surfaceArg(surface);
    return s ? s->vertexCount() : 0;
}

int countTriangles(int surface) {
    Surface* s = surfaceArg(surface);
    return s ? s->triangleCount() : 0;
}

// The vertex a reading command names: the debug checks, then whether it exists.
const SurfaceVertex* readVertex(int surface, int index) {
    if (!need3D()) return nullptr;
    Surface* s = surfaceArg(surface);
    if (!s) return nullptr;
    // Tested in each run, since debugFail may return; the null then makes the reading command
    // answer with its fallback value.
    if (!s->hasVertex(index)) {
        debugFail("Vertex index out of range");
        return nullptr;
    }
    // This points at the vertex the surface itself returns by reference. The callers read from it
    // at once and do not keep it past their own return.
    return &s->vertex(index);
}

// The member pointer picks the axis at compile time, so one body serves VertexX, VertexY and
// VertexZ.
template <float geom::Vector::*Axis>
float vertexPosition(int surface, int index) {
    const SurfaceVertex* v = readVertex(surface, index);
    return v ? v->position.*Axis : 0;
}

template <float geom::Vector::*Axis>
float vertexNormalAxis(int surface, int index) {
    const SurfaceVertex* v = readVertex(surface, index);
    return v ? v->normal.*Axis : 0;
}

// Shift is the position of the channel's lowest bit in the packed color. The answer stays in 0 to
// 255, the range VertexColor takes for colors.
template <int Shift>
float vertexChannel(int surface, int index) {
    const SurfaceVertex* v = readVertex(surface, index);
    return v ? static_cast<float>((v->color >> Shift) & 255) : 0;
}

float vertexAlpha(int surface, int index) {
    const SurfaceVertex* v = readVertex(surface, index);
    // Scaled to a unit value, unlike the color channels, because VertexColor takes alpha that way.
    // What was written need not come back exactly: 0.5 is stored as 127, slightly less than half
    // of 255.
    return v ? ((v->color >> 24) & 255) * kByteToUnit : 0;
}

// The vertex and a valid texture coordinate set, or null.
const SurfaceVertex* readTexVertex(int surface, int index, int set) {
    const SurfaceVertex* v = readVertex(surface, index);
    // The set is checked only once the vertex is known to exist, so a bad vertex is reported by
    // readVertex alone. The test also guards the tex[set] access in vertexTex, which has two sets,
    // 0 and 1.
    if (v && (set < 0 || set > 1)) {
        debugFail("Texture coordinate set out of range");
        return nullptr;
    }
    return v;
}

template <int Component>
float vertexTex(int surface, int index, int set) {
    const SurfaceVertex* v = readTexVertex(surface, index, set);
    return v ? v->tex[set][Component] : 0;
}

float vertexW(int surface, int index, int set) {
    // Called just for its debug checks, with the result ignored. No w is stored by the commands
    // above, so the answer is 1 whatever the arguments are.
    readTexVertex(surface, index, set);
    return 1;
}

int triangleVertex(int surface, int index, int corner) {
    Surface* s = surfaceArg(surface);
    // Unlike the vertex readers, this makes no debugFail call for a bad triangle or corner number;
    // it just answers 0. Corners run from 0 to 2.
    if (!s || !s->hasTriangle(index) || corner < 0 || corner > 2) return 0;
    return s->triangle(index).v[corner];
}

}  // namespace

void linkSurfaceCommands(SymbolAdder add) {
    using geom::Vector;
    registerCommand<&clearSurface>(add, "ClearSurface%surface%clear_vertices=1%clear_triangles=1");
    registerCommand<&paintSurface>(add, "PaintSurface%surface%brush");
    registerCommand<&addVertex>(add, "%AddVertex%surface#x#y#z#u=0#v=0#w=1");
    registerCommand<&addTriangle>(add, "%AddTriangle%surface%v0%v1%v2");
    registerCommand<&vertexCoords>(add, "VertexCoords%surface%index#x#y#z");
    registerCommand<&vertexNormal>(add, "VertexNormal%surface%index#nx#ny#nz");
    registerCommand<&vertexColor>(add, "VertexColor%surface%index#red#green#blue#alpha=1");
    registerCommand<&vertexTexCoords>(add, "VertexTexCoords%surface%index#u#v#w=1%coord_set=0");
    registerCommand<&countVertices>(add, "%CountVertices%surface");
    registerCommand<&countTriangles>(add, "%CountTriangles%surface");
    registerCommand<&vertexPosition<&Vector::x>>(add, "#VertexX%surface%index");
    registerCommand<&vertexPosition<&Vector::y>>(add, "#VertexY%surface%index");
    registerCommand<&vertexPosition<&Vector::z>>(add, "#VertexZ%surface%index");
    registerCommand<&vertexNormalAxis<&Vector::x>>(add, "#VertexNX%surface%index");
    registerCommand<&vertexNormalAxis<&Vector::y>>(add, "#VertexNY%surface%index");
    registerCommand<&vertexNormalAxis<&Vector::z>>(add, "#VertexNZ%surface%index");
    // The shifts have to match the packing in vertexColor: red in bits 16 to 23, green in 8 to 15
    // and blue in 0 to 7.
    registerCommand<&vertexChannel<16>>(add, "#VertexRed%surface%index");
    registerCommand<&vertexChannel<8>>(add, "#VertexGreen%surface%index");
    registerCommand<&vertexChannel<0>>(add, "#VertexBlue%surface%index");
    registerCommand<&vertexAlpha>(add, "#VertexAlpha%surface%index");
    registerCommand<&vertexTex<0>>(add, "#VertexU%surface%index%coord_set=0");
    registerCommand<&vertexTex<1>>(add, "#VertexV%surface%index%coord_set=0");
    registerCommand<&vertexW>(add, "#VertexW%surface%index%coord_set=0");
    registerCommand<&triangleVertex>(add, "%TriangleVertex%surface%index%vertex");
}
