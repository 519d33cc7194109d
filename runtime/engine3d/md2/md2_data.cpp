/*
 * Decodes an MD2 file into compact frames and makes the index-filled device mesh they are drawn
 * with. Both constructors run read and then makeMesh, which does nothing when read stored no
 * vertices. The decoder welds each used pair of position and texture coordinate into one output
 * vertex, and then reorders every frame to match, so that one index list serves all frames.
 * Results are built in locals and moved into the members at the end, which is why a failure
 * halfway leaves an empty object. Positions are unpacked only when asked for.
 */
#include "runtime/engine3d/md2/md2_data.h"

#include <cfloat>
#include <cmath>
#include <unordered_map>

#include "hostlayer/base/byte_reader.h"
#include "hostlayer/base/files.h"
#include "hostlayer/base/path_resolver.h"
#include "runtime/engine3d/md2/md2_normals.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/gxmesh.h"

using geom::Vector;
using host::ByteCursor;

namespace {

constexpr int32_t kIdentifier = 0x32504449;  // "IDP2"
constexpr int32_t kVersion = 8;
// Larger files are not MD2 models a program could draw.
constexpr size_t kMaxFileBytes = 64u << 20;
// Output vertices are indexed by 16 bits.
constexpr int kMaxVertices = 0x10000;
// Packed vertices kept over all frames (4 bytes each).
constexpr uint64_t kMaxPackedVertices = 16u << 20;
// Scale and translation take 24 bytes as six floats; the other 16 bytes are skipped by read.
constexpr int kFrameHeaderBytes = 40;

// Read straight into an array in this order, so the enumerators must keep the file's field order.
// The last one is the count: 17 fields of 4 bytes make a 68-byte header.
enum HeaderField {
    kIdent, kVersionField, kSkinWidth, kSkinHeight, kFrameSize, kSkinCount, kXyzCount, kStCount, kTriangleCount,
    kGlCommandCount, kFrameCount, kSkinsOffset, kStOffset, kTrianglesOffset, kFramesOffset, kGlCommandsOffset,
    kEndOffset, kHeaderFields
};

// A cursor at a header offset; a failed one for a negative or outside one.
ByteCursor at(const uint8_t* bytes, size_t size, int32_t offset) {
    ByteCursor c(bytes, size);
    if (offset < 0) c.fail();
    else c.seek(static_cast<uint64_t>(offset));
    return c;
}

// Also false for an infinity or a NaN, so that a damaged frame cannot spread such values into the
// bounds and the drawn vertices.
bool readVector(ByteCursor& c, Vector& out) {
    float x, y, z;
    if (!c.readF32(x) || !c.readF32(y) || !c.readF32(z)) return false;
    out = md2Axes(x, y, z);
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

}  // namespace

Md2Data::Md2Data(const std::string& file, gxGraphics* graphics) : graphics_(graphics) {
    // An inside-out box: the first point added becomes both of its corners. It stays like this if
    // reading fails.
    bounds = geom::Box({FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX});
    if (const auto bytes = host::readWholeFile(host::resolvePath(file), kMaxFileBytes)) read(bytes->data(), bytes->size());
    makeMesh();
}

Md2Data::Md2Data(const uint8_t* bytes, size_t size, gxGraphics* graphics) : graphics_(graphics) {
    bounds = geom::Box({FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX});
    read(bytes, size);
    makeMesh();
}

Md2Data::~Md2Data() {
    // A mesh exists only if graphics was given, so the pointer needs no test of its own.
    if (mesh) graphics_->freeMesh(mesh);
}

// Unpacks one vertex: with scale 0.5 and translation -10, a byte of 40 gives 40 * 0.5 - 10 = 10 on
// that axis.
Vector Md2Data::position(int f, int v) const {
    const Md2Frame& frame = frames[f];
    const uint8_t* p = &frame.packed[4 * static_cast<size_t>(v)];
    return {p[0] * frame.scale.x + frame.translate.x, p[1] * frame.scale.y + frame.translate.y,
            p[2] * frame.scale.z + frame.translate.z};
}

const Vector& Md2Data::normal(int f, int v) const {
    return md2Normal(frames[f].packed[4 * static_cast<size_t>(v) + 3]);
}

// Every count and offset is checked against the bytes before it is used;
// triangles naming a vertex or texture coordinate the file does not have
// are left out. Whatever fails leaves the data without frames.
void Md2Data::read(const uint8_t* bytes, size_t size) {
    ByteCursor header(bytes, size);
    int32_t h[kHeaderFields];
    for (int32_t& field : h)
        if (!header.readI32(field)) return;
    if (h[kIdent] != kIdentifier || h[kVersionField] != kVersion) return;
    const int xyzCount = h[kXyzCount], stCount = h[kStCount], fileTriangles = h[kTriangleCount];
    const int fileFrames = h[kFrameCount];
    if (h[kSkinWidth] <= 0 || h[kSkinHeight] <= 0 || xyzCount < 0 || stCount < 0 || fileTriangles < 0 ||
        fileFrames <= 0)
        return;

    ByteCursor st = at(bytes, size, h[kStOffset]);
    // Checked before the vector is sized, so a huge count in a short file fails here instead of
    // allocating memory. The reads below rely on it and are not tested one by one.
    if (!st.fits(static_cast<uint64_t>(stCount), 4)) return;
    std::vector<std::pair<int16_t, int16_t>> stPairs(static_cast<size_t>(stCount));
    for (auto& [s, t] : stPairs) st.readI16(s), st.readI16(t);

    ByteCursor tris = at(bytes, size, h[kTrianglesOffset]);
    if (!tris.fits(static_cast<uint64_t>(fileTriangles), 12)) return;
    // Maps a (position, texture coordinate) pair to its output vertex. The key holds the position
    // in the high 16 bits: position 5 with coordinate 7 gives 5 * 65536 + 7 = 327687. A position
    // used with two coordinates becomes two output vertices.
    std::unordered_map<uint32_t, uint16_t> welded;
    std::vector<uint16_t> xyzOf;
    std::vector<uint16_t> corners;
    std::vector<std::pair<float, float>> coords;
    for (int t = 0; t < fileTriangles; ++t) {
        uint16_t index[6];
        for (uint16_t& i : index) tris.readU16(i);
        if (index[0] >= xyzCount || index[1] >= xyzCount || index[2] >= xyzCount || index[3] >= stCount ||
            index[4] >= stCount || index[5] >= stCount)
            continue;
        uint16_t out[3];
        for (int c = 0; c < 3; ++c) {
            const auto [it, added] = welded.emplace(uint32_t(index[c]) << 16 | index[3 + c], uint16_t(xyzOf.size()));
            if (added) {
                // At 65,536 vertices the new index no longer fits its 16 bits and has wrapped to
                // 0, so the whole file is refused.
                if (xyzOf.size() == kMaxVertices) return;
                const auto [s, tc] = stPairs[index[3 + c]];
                // Texel positions become fractions of the skin size: 64 on a skin 256 wide is
                // 0.25. Both sizes were checked to be above zero.
                coords.emplace_back(float(s) / h[kSkinWidth], float(tc) / h[kSkinHeight]);
                xyzOf.push_back(index[c]);
            }
            out[c] = it->second;
        }
        // The axis change in md2Axes is a rotation, which keeps the winding; swapping the last two
        // corners reverses it.
        corners.insert(corners.end(), {out[0], out[2], out[1]});
    }

    // The distance from one frame to the next: 100 file vertices give 40 + 4 * 100 = 440 bytes.
    const uint64_t frameBytes = kFrameHeaderBytes + 4 * static_cast<uint64_t>(xyzCount);
    ByteCursor c = at(bytes, size, h[kFramesOffset]);
    if (!c.fits(static_cast<uint64_t>(fileFrames), frameBytes)) return;
    // Welding can make more vertices than the file has, so the memory needed is limited by the
    // output count; the file's size alone does not bound it.
    if (static_cast<uint64_t>(fileFrames) * xyzOf.size() > kMaxPackedVertices) return;
    std::vector<Md2Frame> read(static_cast<size_t>(fileFrames));
    geom::Box box = bounds;
    for (Md2Frame& frame : read) {
        if (!readVector(c, frame.scale) || !readVector(c, frame.translate) || !c.skip(16)) return;
        // Advances past all of the frame's vertices at once, since the welded order below picks
        // them out of sequence.
        const uint8_t* fileVertices = c.take(4 * static_cast<uint64_t>(xyzCount)).here();
        frame.packed.resize(4 * xyzOf.size());
        for (size_t v = 0; v < xyzOf.size(); ++v) {
            const uint8_t* in = fileVertices + 4 * static_cast<size_t>(xyzOf[v]);
            uint8_t* out = &frame.packed[4 * v];
            // File (x, y, z) is engine (y, z, x).
            out[0] = in[1], out[1] = in[2], out[2] = in[0];
            // An index outside the normal table becomes 0 here, so normal() can look it up without
            // a test.
            out[3] = in[3] < kMd2NormalCount ? in[3] : 0;
            box.add({out[0] * frame.scale.x + frame.translate.x, out[1] * frame.scale.y + frame.translate.y,
                     out[2] * frame.scale.z + frame.translate.z});
        }
    }
    // Nothing below can fail, so the members change together or not at all.
    frames = std::move(read);
    triangles = std::move(corners);
    texCoords = std::move(coords);
    bounds = box;
    frameCount = fileFrames;
    vertexCount = static_cast<int>(xyzOf.size());
    triangleCount = static_cast<int>(triangles.size() / 3);
}

void Md2Data::makeMesh() {
    // Without output vertices there is nothing to draw, and render later takes the null mesh as a
    // reason to do nothing.
    if (!graphics_ || vertexCount == 0) return;
    mesh = graphics_->createMesh(vertexCount, triangleCount, 0);
    if (!mesh) return;
    mesh->lock(true);
    // The indices are the same for every frame and are written once; the vertices are filled in at
    // each render.
    std::copy(triangles.begin(), triangles.end(), mesh->indices());
    mesh->unlock();
}
