/*
 * Turns a level file held in memory into vectors of records and then checks the indices between
 * them. The header gives the offset and length of each lump; readRecords cuts a lump into
 * fixed-size pieces and a small reader unpacks each piece. Checks run only after all records and
 * lightmaps are loaded, because they compare against the final sizes. Faults in the header or the
 * tree fail the read, while bad leaves, faces and visibility are neutralised on their own. A
 * failed read can leave the vectors partly filled, so use them only after true.
 */
#include "runtime/engine3d/bsp/bsp_file.h"

#include <cstring>

#include "hostlayer/base/byte_reader.h"

using host::ByteCursor;

namespace {

constexpr int kVersion = 46;
constexpr int kLumps = 17;
// Each value is the lump's place in the header's list. Lumps without a name here still have their
// range checked, but their contents are not read.
enum Lump {
    kTextures = 1,
    kPlanes = 2,
    kNodes = 3,
    kLeaves = 4,
    kLeafFaces = 5,
    kVertices = 10,
    kMeshVertices = 11,
    kFaces = 13,
    kLightmaps = 14,
    kVisibility = 16,
};

// Reads `count` records of `bytes` each; the reader fills one from a cursor
// over exactly its bytes.
template <typename T, typename ReadOne>
void readRecords(ByteCursor lump, size_t bytes, std::vector<T>& out, ReadOne readOne) {
    // An incomplete record at the end is dropped: 100 bytes of 16-byte planes give 6.
    const size_t count = lump.size() / bytes;
    out.resize(count);
    for (size_t n = 0; n < count; ++n) {
        ByteCursor c = lump.take(bytes);
        readOne(c, out[n]);
    }
}

void readInts(ByteCursor& c, int* out, int count) {
    for (int n = 0; n < count; ++n) c.readI32(out[n]);
}

void readFloats(ByteCursor& c, float* out, int count) {
    for (int n = 0; n < count; ++n) c.readF32(out[n]);
}

// Whether [first, first + count) lies in [0, size).
bool inRange(int64_t first, int64_t count, size_t size) {
    // The 64-bit parameters keep the sum of two ints from overflowing. An empty range may start
    // exactly at size.
    return first >= 0 && count >= 0 && static_cast<uint64_t>(first + count) <= size;
}

}  // namespace

bool BspFile::read(const std::vector<uint8_t>& bytes) {
    ByteCursor file(bytes.data(), bytes.size());
    char magic[4];
    int version = 0;
    if (!file.readBytes(magic, 4) || std::memcmp(magic, "IBSP", 4) != 0 || !file.readI32(version) ||
        version != kVersion)
        return false;
    ByteCursor lumps[kLumps];
    for (ByteCursor& lump : lumps) {
        int offset = 0, length = 0;
        if (!file.readI32(offset) || !file.readI32(length)) return false;
        if (offset == 0 || length == 0) continue;  // absent
        if (!inRange(offset, length, bytes.size())) return false;
        // The cursor looks into the caller's bytes without copying them.
        lump = ByteCursor(bytes.data() + offset, static_cast<size_t>(length));
    }

    readRecords(lumps[kTextures], 72, textures, [](ByteCursor& c, Texture& t) {
        char name[64];
        c.readBytes(name, 64);
        // A name may fill all 64 bytes with no terminator, so the length is bounded.
        t.name.assign(name, strnlen(name, 64));
        c.readI32(t.flags);
        c.readI32(t.contents);
    });
    readRecords(lumps[kPlanes], 16, planes, [](ByteCursor& c, Plane& p) {
        readFloats(c, p.normal, 3);
        c.readF32(p.distance);
    });
    readRecords(lumps[kNodes], 36, nodes, [](ByteCursor& c, Node& n) {
        c.readI32(n.plane);
        readInts(c, n.child, 2);
        readInts(c, n.mins, 3);
        readInts(c, n.maxs, 3);
    });
    readRecords(lumps[kLeaves], 48, leaves, [](ByteCursor& c, Leaf& l) {
        int area;
        c.readI32(l.cluster);
        // Read only to move the cursor on to the bounds.
        c.readI32(area);
        readInts(c, l.mins, 3);
        readInts(c, l.maxs, 3);
        c.readI32(l.firstFace);
        c.readI32(l.faceCount);
    });
    readRecords(lumps[kLeafFaces], 4, leafFaces, [](ByteCursor& c, int& f) { c.readI32(f); });
    readRecords(lumps[kVertices], 44, vertices, [](ByteCursor& c, Vertex& v) {
        readFloats(c, v.position, 3);
        readFloats(c, v.texture, 2);
        readFloats(c, v.lightmap, 2);
        readFloats(c, v.normal, 3);
        c.readBytes(v.color, 4);
    });
    readRecords(lumps[kMeshVertices], 4, meshVertices, [](ByteCursor& c, int& m) { c.readI32(m); });
    readRecords(lumps[kFaces], 104, faces, [](ByteCursor& c, Face& f) {
        int effect, ignored[3 + 2 + 2 + 3 + 6 + 3];
        c.readI32(f.texture);
        c.readI32(effect);
        c.readI32(f.type);
        c.readI32(f.firstVertex);
        c.readI32(f.vertexCount);
        c.readI32(f.firstMeshVertex);
        c.readI32(f.meshVertexCount);
        c.readI32(f.lightmap);
        // These 16 values, the 8 ints before and the 2 after make 26 of four bytes each, the 104
        // of a record.
        readInts(c, ignored, 2 + 2 + 3 + 6 + 3);  // lightmap start, size, origin, vectors; normal
        c.readI32(f.patchWidth);
        c.readI32(f.patchHeight);
    });
    const ByteCursor& lightmapLump = lumps[kLightmaps];
    // Dividing first rounds down to whole blocks of 49152 bytes: a lump of 100000 keeps 98304, two
    // lightmaps.
    lightmaps.assign(lightmapLump.here(), lightmapLump.here() + lightmapLump.size() / kLightmapBytes * kLightmapBytes);

    // The tree: children after their parents, everything named present.
    if (nodes.empty()) return false;
    for (size_t n = 0; n < nodes.size(); ++n) {
        const Node& node = nodes[n];
        if (!inRange(node.plane, 1, planes.size())) return false;
        for (int c : node.child) {
            // A child node must have a higher number than its parent, so every walk down the tree
            // ends. A negative child names a leaf: -1 is leaf 0 and -3 is leaf 2.
            if (c >= 0 ? (static_cast<size_t>(c) <= n || static_cast<size_t>(c) >= nodes.size())
                       : !inRange(-1 - c, 1, leaves.size()))
                return false;
        }
    }
    for (Leaf& leaf : leaves)
        if (!inRange(leaf.firstFace, leaf.faceCount, leafFaces.size())) leaf.faceCount = 0;
    // Bad entries are marked, not removed, because the leaves address this list by position.
    for (int& f : leafFaces)
        if (!inRange(f, 1, faces.size())) f = -1;
    // Needs the lightmaps in place, as it asks lightmapCount().
    checkFaces();

    // Visibility: two ints, then count rows of row bytes.
    ByteCursor vis = lumps[kVisibility];
    int count = 0, row = 0;
    // The two reads move the cursor past the header, so the size check and the copy below both
    // start at the first row.
    if (vis.readI32(count) && vis.readI32(row) && count > 0 && row > 0 && vis.fits(count, row)) {
        clusterCount = count;
        rowBytes = row;
        // Widening before the multiplication keeps the product of two large ints from overflowing.
        visibility.assign(vis.here(), vis.here() + static_cast<size_t>(count) * row);
    }
    return true;
}

// Rejected faces keep their place with type kNone, so the face numbers in leafFaces stay right.
void BspFile::checkFaces() {
    for (Face& f : faces) {
        // A negative texture number is let through, so users of a face must expect one.
        bool ok = f.texture < 0 || inRange(f.texture, 1, textures.size());
        // A bad lightmap costs the face only its lightmap; `ok` is not touched.
        if (!inRange(f.lightmap, 1, lightmapCount())) f.lightmap = -1;
        if (f.type == kPolygon || f.type == kMesh) {
            // Mesh vertices come in threes, one triangle each, so a count of 7 drops the face.
            ok = ok && f.meshVertexCount > 0 && f.meshVertexCount % 3 == 0 && f.meshVertexCount <= kMaxFaceVertices &&
                 inRange(f.firstMeshVertex, f.meshVertexCount, meshVertices.size()) &&
                 inRange(f.firstVertex, 0, vertices.size());
            // Runs only if the range check above passed, since it indexes meshVertices. Entries
            // are relative to the face's first vertex: 5 with firstVertex 100 means vertex 105.
            for (int n = 0; ok && n < f.meshVertexCount; ++n) {
                const int offset = meshVertices[f.firstMeshVertex + n];
                ok = offset >= 0 && inRange(int64_t{f.firstVertex} + offset, 1, vertices.size());
            }
        } else if (f.type == kPatch) {
            const int w = f.patchWidth, h = f.patchHeight;
            // The limits on w and h come first so that 2 * w - 1 stays small, and the tessellated
            // size then bounds w * h. A 3 x 3 patch counts 5 x 5 = 25 vertices; 129 x 129 would
            // need 257 x 257 = 66049 and is dropped.
            ok = ok && w >= 3 && h >= 3 && w % 2 == 1 && h % 2 == 1 && w <= 0x8000 && h <= 0x8000 &&
                 static_cast<int64_t>(2 * w - 1) * (2 * h - 1) <= kMaxFaceVertices &&
                 inRange(f.firstVertex, w * h, vertices.size());
        } else {
            ok = false;  // billboards and unknown kinds are not read
        }
        if (!ok) f.type = kNone;
    }
}
