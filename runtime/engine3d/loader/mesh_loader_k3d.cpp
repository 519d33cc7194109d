// The K3D reader: the engine's own tagged-chunk format with textures,
// brushes and a node tree of meshes, bones, keys and animation lengths. It
// is read whole and as stored: the conversion and the hint change nothing.
#include <algorithm>
#include <string>
#include <vector>

#include "hostlayer/base/byte_reader.h"
#include "hostlayer/base/files.h"
#include "hostlayer/base/path_resolver.h"
#include "runtime/engine3d/entity/animator.h"
#include "runtime/engine3d/entity/pivot.h"
#include "runtime/engine3d/loader/mesh_loader.h"
#include "runtime/engine3d/mesh/mesh_builder.h"
#include "runtime/engine3d/mesh/mesh_model.h"

using geom::Quat;
using geom::Vector;
using host::ByteCursor;

namespace {

constexpr size_t kMaxText = 1024;
constexpr int kLayers = 8;
// Bone numbers are bytes, and 255 ends a vertex's list.
constexpr size_t kMaxBones = 254;

// Packs the four letters with the first in the lowest byte, so "KR3D" becomes 0x4433524B and can
// be compared with a tag read as one number.
uint32_t tag(const char (&t)[5]) {
    return uint32_t(uint8_t(t[0])) | uint32_t(uint8_t(t[1])) << 8 | uint32_t(uint8_t(t[2])) << 16 |
           uint32_t(uint8_t(t[3])) << 24;
}

struct Chunk {
    uint32_t tag = 0;
    ByteCursor data;
};

// The next chunk of `c`. False at the end, and at a header that cannot be
// read or a negative length, which end the enclosing chunk; a chunk longer
// than its parent holds what the parent has left.
bool nextChunk(ByteCursor& c, Chunk& out) {
    // The payload is cut out of the parent as its own cursor, so a reader that gives up halfway
    // through a chunk does not disturb the chunks after it.
    int32_t length;
    if (!c.readU32(out.tag) || !c.readI32(length) || length < 0) return false;
    out.data = c.take(std::min<uint64_t>(static_cast<uint64_t>(length), c.remaining()));
    return true;
}

bool readVector(ByteCursor& c, Vector& v) {
    return c.readF32(v.x) && c.readF32(v.y) && c.readF32(v.z);
}

// Clamps before scaling, so 1.7 counts as 1 and gives 255, and -0.2 gives 0.
uint32_t colourByte(float c) {
    return static_cast<uint32_t>(host::floatToIntClamped(std::clamp(c, 0.0f, 1.0f) * 255, 0, 255));
}

// Working state of one load.
class ReaderK3D {
public:
    MeshModel* readFile(ByteCursor file);

private:
    void readTextures(ByteCursor c);
    void readBrushes(ByteCursor c);
    Entity* readNode(ByteCursor c, Entity* parent);
    void readVertices(ByteCursor c, int& flags);
    void readTriangles(ByteCursor c);
    void readBone(ByteCursor c);
    void readKeys(ByteCursor c, AnimKeySet& keys);

    // Textures and brushes are referred to by their position in these lists. An id is checked
    // against the list as it stands at that moment, so textures must be read before the brushes
    // that use them, and brushes before the nodes.
    std::vector<Texture> textures_;
    std::vector<Brush> brushes_;
    // Bones gathered for the mesh being built, not owned here. A bone's number is its position
    // plus one, and the list is emptied when a mesh takes it for its animator.
    std::vector<Object*> bones_;
    int meshes_ = 0;  // builds open in enclosing nodes
    int depth_ = 0;
};

MeshModel* ReaderK3D::readFile(ByteCursor file) {
    Chunk root;
    int32_t version;
    // The file must start with a KR3D chunk whose version is at most 1; otherwise nothing is
    // built.
    if (!nextChunk(file, root) || root.tag != tag("KR3D") || !root.data.readI32(version) || version > 1)
        return nullptr;
    Entity* last = nullptr;
    for (Chunk c; nextChunk(root.data, c);) {
        if (c.tag == tag("TEXS")) {
            readTextures(c.data);
        } else if (c.tag == tag("BRUS")) {
            readBrushes(c.data);
        } else if (c.tag == tag("NODE")) {
            // Only the last top-level node is answered.
            delete last;
            last = readNode(c.data, nullptr);
        }
    }
    Model* model = last ? last->getModel() : nullptr;
    MeshModel* mesh = model ? model->getMesh() : nullptr;
    // A top-level node that is not a mesh has no use to the caller, so its whole tree is freed.
    // Otherwise the caller takes over the returned mesh.
    if (!mesh) delete last;
    return mesh;
}

void ReaderK3D::readTextures(ByteCursor c) {
    while (!c.atEnd()) {
        std::string file;
        int32_t flags, blend;
        float x, y, sx, sy, rotation;
        if (!c.readCString(file, kMaxText) || !c.readI32(flags) || !c.readI32(blend) || !c.readF32(x) ||
            !c.readF32(y) || !c.readF32(sx) || !c.readF32(sy) || !c.readF32(rotation))
            return;
        // The low 16 bits go to the texture as its flags, and bit 0x10000 is taken out to choose
        // the coordinate set: 0x10009 gives flags 9 and setCoords(1).
        Texture t(file, flags & 0xFFFF);
        t.setBlend(blend);
        if (flags & 0x10000) t.setCoords(1);
        if (x != 0 || y != 0) t.setPosition(x, y);
        if (sx != 1 || sy != 1) t.setScale(sx, sy);
        if (rotation != 0) t.setRotation(rotation);
        textures_.push_back(t);
    }
}

void ReaderK3D::readBrushes(ByteCursor c) {
    int32_t layers;
    if (!c.readI32(layers)) return;
    // Ids past the eighth layer are read and dropped.
    const int kept = std::clamp(layers, 0, kLayers);
    // Bytes of surplus ids in each brush. With 10 layers, 8 ids are kept and 2 * 4 = 8 bytes are
    // skipped, which puts the cursor on the next brush's name.
    const uint64_t dropped = layers > kLayers ? uint64_t(layers - kLayers) * 4 : 0;
    while (!c.atEnd()) {
        std::string name;
        Vector rgb;
        float alpha, shininess;
        int32_t blend, fx, ids[kLayers];
        // Layers the file does not supply stay at -1 and so get no texture in the loop over all
        // eight below.
        std::fill(ids, ids + kLayers, -1);
        if (!c.readCString(name, kMaxText) || !readVector(c, rgb) || !c.readF32(alpha) || !c.readF32(shininess) ||
            !c.readI32(blend) || !c.readI32(fx))
            return;
        for (int n = 0; n < kept; ++n)
            if (!c.readI32(ids[n])) return;
        if (!c.skip(dropped)) return;
        Brush brush;
        brush.setColor(rgb);
        brush.setAlpha(alpha);
        brush.setShininess(shininess);
        brush.setBlend(blend);
        brush.setFX(fx);
        for (int n = 0; n < kLayers; ++n)
            if (ids[n] >= 0 && static_cast<size_t>(ids[n]) < textures_.size()) brush.setTexture(n, textures_[ids[n]], 0);
        // Added only once its record is complete, so a truncated record ends the list without
        // shifting the ids of earlier brushes.
        brushes_.push_back(brush);
    }
}

// Reads one node and, by recursion, its children. The first MESH, BONE or NODE chunk settles what
// kind of entity it becomes: if a NODE comes first, an empty MeshModel is made to hold the child,
// and a later MESH or BONE is ignored. A node whose fixed fields are cut short, or that is nested
// too deeply, gives null and is dropped with its contents.
Entity* ReaderK3D::readNode(ByteCursor c, Entity* parent) {
    host::DepthGuard guard(depth_);
    if (!guard.entered()) return nullptr;
    std::string name;
    Vector position, scale;
    float w, x, y, z;
    if (!c.readCString(name, kMaxText) || !readVector(c, position) || !readVector(c, scale) || !c.readF32(w) ||
        !c.readF32(x) || !c.readF32(y) || !c.readF32(z))
        return nullptr;
    AnimKeySet keys;
    Entity* entity = nullptr;
    MeshModel* mesh = nullptr;
    int meshBrush = -1, vertexFlags = 0, animationLength = 0;
    for (Chunk sub; nextChunk(c, sub);) {
        if (sub.tag == tag("MESH")) {
            // One mesh per node, before its children.
            if (entity || !sub.data.readI32(meshBrush)) continue;
            // The build stays open until the chunk loop is done, because bones in child nodes add
            // their weights to these vertices. There must be no return between this and the
            // matching end, or the build and the meshes_ count would stay open.
            MeshBuilder::begin();
            ++meshes_;
            entity = mesh = new MeshModel;
            for (Chunk part; nextChunk(sub.data, part);) {
                if (part.tag == tag("VRTS")) readVertices(part.data, vertexFlags);
                else if (part.tag == tag("TRIS")) readTriangles(part.data);
            }
        } else if (sub.tag == tag("BONE")) {
            // A bone outside a mesh, or past the numbers a vertex can hold,
            // is ignored.
            if (entity || !meshes_ || bones_.size() >= kMaxBones) continue;
            Pivot* bone = new Pivot;
            entity = bone;
            // Must come before readBone, which takes the bone's number from the new size of the
            // list.
            bones_.push_back(bone);
            readBone(sub.data);
        } else if (sub.tag == tag("KEYS")) {
            readKeys(sub.data, keys);
        } else if (sub.tag == tag("ANIM")) {
            int32_t flags, frames;
            if (sub.data.readI32(flags) && sub.data.readI32(frames)) animationLength = frames;
        } else if (sub.tag == tag("NODE")) {
            if (!entity) entity = new MeshModel;
            // The result can be ignored: a child that was read attaches itself to its parent, and
            // one that failed leaves nothing behind.
            readNode(sub.data, entity);
        }
    }
    if (!entity) entity = new MeshModel;
    entity->setName(name);
    entity->setLocalPosition(position);
    entity->setLocalScale(scale);
    entity->setLocalRotation(Quat(w, x, y, z));
    Object* object = entity->getObject();
    object->setAnimKeys(keys);
    if (mesh) {
        MeshBuilder::end(mesh);
        --meshes_;
        // Bit 1 of the vertex flags means the file supplied normals; without it they are computed,
        // which has to wait until the triangles are in the mesh.
        if (!(vertexFlags & 1)) mesh->updateNormals();
        if (meshBrush >= 0 && static_cast<size_t>(meshBrush) < brushes_.size()) mesh->setBrush(brushes_[meshBrush]);
    }
    if (mesh && !bones_.empty()) {
        // The mesh takes place 0 and the bones follow, so bone number 1 stored in a vertex is
        // objects[1]. The child nodes are finished by now, so the bones already have their keys,
        // transforms and parents.
        std::vector<Object*> objects{mesh};
        objects.insert(objects.end(), bones_.begin(), bones_.end());
        mesh->setAnimator(new Animator(objects, animationLength));
        mesh->bindBones();
        // The next mesh numbers its bones from 1 again.
        bones_.clear();
    } else if (animationLength != 0) {
        object->setAnimator(new Animator(object, animationLength));
    }
    if (parent) entity->setParent(parent);
    return entity;
}

void ReaderK3D::readVertices(ByteCursor c, int& nodeFlags) {
    int32_t flags, sets, setSize;
    if (!c.readI32(flags) || !c.readI32(sets) || !c.readI32(setSize)) return;
    // Tells readNode whether normals were present; with several VRTS chunks, the last one decides.
    nodeFlags = flags;
    sets = std::max(sets, 0);
    setSize = std::max(setSize, 0);
    // Two floats (u, v) of each of the first two sets are kept; the rest of
    // every set, and further sets, are read and dropped.
    const int keptFloats = std::min(setSize, 2);
    // With one set of 3 floats, 2 are kept and 4 bytes skipped per vertex; with three sets of 2,
    // the third costs 2 * 4 = 8 bytes. The 64-bit arithmetic holds the product of even the largest
    // counts.
    const uint64_t droppedPerSet = uint64_t(setSize - keptFloats) * 4;
    const uint64_t droppedSets = sets > 2 ? uint64_t(sets - 2) * uint64_t(setSize) * 4 : 0;
    SurfaceVertex v;
    while (!c.atEnd()) {
        if (!readVector(c, v.position)) return;
        v.normal = Vector();
        if ((flags & 1) && !readVector(c, v.normal)) return;
        if (flags & 2) {
            float r, g, b, a;
            if (!c.readF32(r) || !c.readF32(g) || !c.readF32(b) || !c.readF32(a)) return;
            // The file stores red, green, blue, alpha, while the vertex holds alpha in the top
            // byte: opaque red becomes 0xFFFF0000.
            v.color = colourByte(a) << 24 | colourByte(r) << 16 | colourByte(g) << 8 | colourByte(b);
        }
        for (int set = 0; set < std::min(sets, 2); ++set) {
            for (int n = 0; n < keptFloats; ++n)
                if (!c.readF32(v.tex[set][n])) return;
            if (!c.skip(droppedPerSet)) return;
        }
        if (!c.skip(droppedSets)) return;
        MeshBuilder::addVertex(v);
    }
}

void ReaderK3D::readTriangles(ByteCursor c) {
    int32_t id;
    if (!c.readI32(id)) return;
    // An id outside the brush list, such as -1, gives the triangles a default brush.
    const Brush brush = id >= 0 && static_cast<size_t>(id) < brushes_.size() ? brushes_[id] : Brush();
    int32_t a, b, d;
    while (c.readI32(a) && c.readI32(b) && c.readI32(d)) MeshBuilder::addTriangle(a, b, d, brush);
}

void ReaderK3D::readBone(ByteCursor c) {
    // The bone is already in the list, so the first one gets number 1; 0 stands for the mesh
    // itself in the animator's object list.
    const int number = static_cast<int>(bones_.size());
    int32_t vertex;
    float weight;
    while (c.readI32(vertex) && c.readF32(weight)) MeshBuilder::addBone(vertex, weight, number);
}

// The flags hold for the whole chunk and fix the layout of its records: 5 means position and
// rotation, so each record is 4 + 12 + 16 = 32 bytes. Keys are added to what earlier KEYS chunks
// of the node gave.
void ReaderK3D::readKeys(ByteCursor c, AnimKeySet& keys) {
    int32_t flags;
    if (!c.readI32(flags)) return;
    while (!c.atEnd()) {
        int32_t frame;
        Vector position, scale;
        float w, x, y, z;
        if (!c.readI32(frame)) return;
        if ((flags & 1) && !readVector(c, position)) return;
        if ((flags & 2) && !readVector(c, scale)) return;
        if ((flags & 4) && !(c.readF32(w) && c.readF32(x) && c.readF32(y) && c.readF32(z))) return;
        // Set only after the whole record was read, so a cut-off record leaves no partial key.
        if (flags & 1) keys.setPositionKey(frame, position);
        if (flags & 2) keys.setScaleKey(frame, scale);
        if (flags & 4) keys.setRotationKey(frame, Quat(w, x, y, z));
    }
}

class MeshLoaderK3D final : public MeshLoader {
public:
    MeshModel* load(const std::string& file, const geom::Transform&, int) override {
        const auto bytes = host::readWholeFile(host::resolvePath(file), host::kMaxLoadedFileBytes);
        if (!bytes) return nullptr;
        ReaderK3D reader;
        // The cursor reads straight from bytes, which therefore has to outlive the call. Each load
        // has a fresh reader, so the shared loader object keeps no state.
        return reader.readFile(ByteCursor(bytes->data(), bytes->size()));
    }
};

}  // namespace

MeshLoader* meshLoaderK3D() {
    static MeshLoaderK3D loader;
    return &loader;
}
