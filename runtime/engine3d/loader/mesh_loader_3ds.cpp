// The .3ds reader: the editor section's triangle objects become meshes with
// the file's materials as brushes, placed by their local coordinate systems;
// a keyframer section rearranges them into its node tree with position,
// rotation and scale tracks, and the root gets an animator. Everything read
// goes through the extension's conversion (by default y and z exchanged).
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "hostlayer/base/byte_reader.h"
#include "hostlayer/base/files.h"
#include "hostlayer/base/path_resolver.h"
#include "runtime/engine3d/entity/animator.h"
#include "runtime/engine3d/loader/mesh_loader.h"
#include "runtime/engine3d/mesh/mesh_builder.h"
#include "runtime/engine3d/mesh/mesh_model.h"

using geom::Matrix;
using geom::Quat;
using geom::Transform;
using geom::Vector;
using host::ByteCursor;

namespace {

// Names are kept to this many characters.
constexpr size_t kMaxName = 255;
// Stands for an absent id: a node without a parent id hangs under the root, and one without its
// own id cannot be a parent.
constexpr uint16_t kNoNode = 0xFFFF;

struct Chunk {
    uint16_t id = 0;
    ByteCursor data;
};

// The next sub-chunk of `c`. False at the end, at a chunk id of 0, and at a
// length below the 6-byte header or beyond the range of int (such a chunk
// ends the walk instead of being stepped over forever); a chunk longer than
// its parent holds what the parent has left.
bool nextChunk(ByteCursor& c, Chunk& out) {
    uint16_t id;
    uint32_t length;
    if (!c.readU16(id) || !c.readU32(length)) return false;
    if (id == 0 || length < 6 || length > 0x7FFFFFFF) return false;
    out.id = id;
    // The stored length includes the header, so 20 means 14 bytes of content; if the parent has
    // only 8 left, the chunk gets those 8.
    out.data = c.take(std::min<uint64_t>(length - 6, c.remaining()));
    return true;
}

// On failure the components read before the failing one have already been overwritten.
bool readVector(ByteCursor& c, Vector& v) {
    return c.readF32(v.x) && c.readF32(v.y) && c.readF32(v.z);
}

// Corner indices refer to the mesh's vertices in file order. The brush stays the default unless a
// material list names the face.
struct Face {
    uint16_t v[3];
    Brush brush;
};

// Working state of one load.
class Reader3DS {
public:
    // active_ is declared before flip_ and so is ready when flip_ tests it. A conversion with a
    // negative determinant mirrors space, which reverses both triangle winding and the sense of
    // rotations.
    Reader3DS(const Transform& conversion, int hint)
        : conversion_(conversion),
          active_(isConversionActive(conversion)),
          flip_(active_ && conversion.m.determinant() < 0),
          staticOnly_(hint & MeshLoader::kStaticOnly),
          animationOnly_(hint & MeshLoader::kAnimationOnly) {}

    MeshModel* readFile(ByteCursor file);

private:
    // Positions take the whole conversion including its offset; axis() leaves the offset out, for
    // directions and scales.
    Vector point(const Vector& p) const { return active_ ? conversion_ * p : p; }
    Vector axis(const Vector& v) const { return active_ ? conversion_.m * v : v; }

    void readEditor(ByteCursor c, MeshModel* root);
    void readObject(ByteCursor c, MeshModel* parent);
    void readTriangleMesh(ByteCursor c, MeshModel* mesh);
    void readFaces(ByteCursor c, std::vector<Face>& faces);
    void readMaterial(ByteCursor c);
    void readKeyframer(ByteCursor c, MeshModel* root);
    void readNode(ByteCursor c, MeshModel* root);
    void readTrack(ByteCursor c, int kind, AnimKeySet& keys);

    Transform conversion_;
    bool active_, flip_, staticOnly_, animationOnly_;
    std::map<std::string, Brush> materials_;
    // Meshes by object name that no keyframer node has claimed yet; a repeated name keeps the
    // latest mesh. The meshes belong to the hierarchy, not to this map.
    std::map<std::string, MeshModel*> objects_;
    // Nodes already placed, by id, so that later nodes can find their parents.
    std::map<uint16_t, MeshModel*> nodes_;
    // Last frame of the animation; keys beyond it are dropped.
    uint16_t animationLength_ = 0;
};

// Null only when the file does not start with the main chunk. Otherwise a root is returned, even
// with nothing under it.
MeshModel* Reader3DS::readFile(ByteCursor file) {
    Chunk main;
    if (!nextChunk(file, main) || main.id != 0x4D4D) return nullptr;
    MeshModel* root = new MeshModel;
    for (Chunk c; nextChunk(main.data, c);) {
        if (c.id == 0x3D3D) {
            readEditor(c.data, root);
        } else if (c.id == 0xB000) {
            readKeyframer(c.data, root);
            // Created after the keyframer section is read, when the node tree, its keys and the
            // length are in place.
            if (!staticOnly_) root->setAnimator(new Animator(root, animationLength_));
        }
    }
    return root;
}

void Reader3DS::readEditor(ByteCursor c, MeshModel* root) {
    for (Chunk sub; nextChunk(c, sub);) {
        // Objects are read even for an animation-only load, because the keyframer's nodes look
        // them up by name.
        if (sub.id == 0x4000) readObject(sub.data, root);
        else if (sub.id == 0xAFFF && !animationOnly_) readMaterial(sub.data);
    }
}

void Reader3DS::readObject(ByteCursor c, MeshModel* parent) {
    std::string name;
    // The name comes ahead of the sub-chunks, so it must be read before the walk can start.
    if (!c.readCString(name, kMaxName)) return;
    for (Chunk sub; nextChunk(c, sub);) {
        if (sub.id != 0x4100) continue;
        MeshModel* mesh = new MeshModel(parent);
        mesh->setName(name);
        objects_[name] = mesh;
        readTriangleMesh(sub.data, mesh);
    }
}

// Vertices go into the shared builder as they are read, while faces wait in a list. Once all
// chunks are seen, the vertices are moved into the mesh's own space and the triangles are added.
// Each begin must meet one end on every way out.
void Reader3DS::readTriangleMesh(ByteCursor c, MeshModel* mesh) {
    Transform local;
    std::vector<Face> faces;
    MeshBuilder::begin();
    for (Chunk sub; nextChunk(c, sub);) {
        ByteCursor& d = sub.data;
        uint16_t count = 0;
        if (sub.id == 0x4110 && !animationOnly_) {
            // A vertex takes 12 bytes, three floats. A count that the chunk cannot hold skips the
            // whole chunk.
            if (!d.readU16(count) || !d.fits(count, 12)) continue;
            for (int n = 0; n < count; ++n) {
                SurfaceVertex v;
                if (!readVector(d, v.position)) break;
                v.position = point(v.position);
                MeshBuilder::addVertex(v);
            }
        } else if (sub.id == 0x4120 && !animationOnly_) {
            readFaces(d, faces);
        } else if (sub.id == 0x4140 && !animationOnly_) {
            if (!d.readU16(count)) continue;
            for (int n = 0; n < count; ++n) {
                float u, v;
                if (!d.readF32(u) || !d.readF32(v)) break;
                // Texture coordinates go to vertices by index, so the vertex chunk must come
                // first; extra coordinates are ignored.
                if (SurfaceVertex* vertex = MeshBuilder::getVertex(n)) {
                    vertex->tex[0][0] = vertex->tex[1][0] = u;
                    // The vertical coordinate is turned over: 0.25 in the file becomes 0.75.
                    vertex->tex[0][1] = vertex->tex[1][1] = 1 - v;
                }
            }
        } else if (sub.id == 0x4160) {
            Vector i, j, k, origin;
            if (!readVector(d, i) || !readVector(d, j) || !readVector(d, k) || !readVector(d, origin)) continue;
            local = Transform(Matrix(i, j, k), origin);
            // Restates the placement in converted space: undo the conversion, apply the file's
            // placement, convert again. Converting only the left side would leave the mesh's own
            // axes in file space.
            if (active_) local = conversion_ * local * conversion_.inverse();
        }
    }
    mesh->setWorldTransform(local);
    if (animationOnly_) {
        // Closes the builder without giving it a mesh; the placement set above is kept for the
        // node tree.
        MeshBuilder::end(nullptr);
        return;
    }
    // The file stores vertices already placed in the world. Taking them through the inverse
    // placement keeps them where they were once the mesh's transform applies.
    const Transform toLocal = local.inverse();
    for (int n = 0; SurfaceVertex* v = MeshBuilder::getVertex(n); ++n) v->position = toLocal * v->position;
    for (const Face& f : faces) MeshBuilder::addTriangle(f.v[0], f.v[1], f.v[2], f.brush);
    MeshBuilder::end(mesh);
    mesh->updateNormals();
}

void Reader3DS::readFaces(ByteCursor c, std::vector<Face>& faces) {
    uint16_t count;
    // A face takes 8 bytes: three corner indices and a flags word, which is read only to step over
    // it.
    if (!c.readU16(count) || !c.fits(count, 8)) return;
    // Material lists count faces from the start of their own chunk, while the list may already
    // hold faces of an earlier one.
    const size_t first = faces.size();
    for (int n = 0; n < count; ++n) {
        Face f;
        uint16_t flags;
        if (!c.readU16(f.v[0]) || !c.readU16(f.v[1]) || !c.readU16(f.v[2]) || !c.readU16(flags)) return;
        // Corners 0, 1, 2 become 0, 2, 1, so that a mirroring conversion does not turn the faces
        // inside out.
        if (flip_) std::swap(f.v[1], f.v[2]);
        faces.push_back(f);
    }
    for (Chunk sub; nextChunk(c, sub);) {
        if (sub.id != 0x4130) continue;
        std::string name;
        uint16_t listed;
        if (!sub.data.readCString(name, kMaxName) || !sub.data.readU16(listed)) continue;
        // A material not read yet gets a default brush under its name. Faces copy the brush here,
        // so a material chunk later in the file does not change them.
        const Brush& brush = materials_.emplace(name, Brush()).first->second;
        for (int n = 0; n < listed; ++n) {
            uint16_t face;
            if (!sub.data.readU16(face)) break;
            // Face numbers past the end are ignored. With 10 earlier faces, number 3 of this list
            // is entry 13.
            if (first + face < faces.size()) faces[first + face].brush = brush;
        }
    }
}

// Sub-chunks may come in any order, since the brush is stored under its name only after all of
// them are read.
void Reader3DS::readMaterial(ByteCursor c) {
    Brush brush;
    std::string name, texture;
    for (Chunk sub; nextChunk(c, sub);) {
        if (sub.id == 0xA000) {
            sub.data.readCString(name, kMaxName);
        } else if (sub.id == 0xA020) {
            // Starts black, and stays so when the colour chunk holds neither form read below. Of
            // several colours the last one counts.
            Vector rgb;
            for (Chunk colour; nextChunk(sub.data, colour);) {
                if (colour.id == 0x0010) {
                    readVector(colour.data, rgb);
                } else if (colour.id == 0x0011) {
                    uint8_t r = 0, g = 0, b = 0;
                    // Byte colours are scaled to the 0 to 1 range, so 255 becomes 1.
                    if (colour.data.readU8(r) && colour.data.readU8(g) && colour.data.readU8(b))
                        rgb = Vector(r, g, b) / 255.0f;
                }
            }
            brush.setColor(rgb);
        } else if (sub.id == 0xA200) {
            for (Chunk map; nextChunk(sub.data, map);)
                if (map.id == 0xA300) map.data.readCString(texture, kMaxName);
        }
    }
    // A texture overrides the material's colour with white. The texture is created here, while the
    // search path still holds the model's folder.
    if (!texture.empty()) {
        brush.setTexture(0, Texture(texture, 0), 0);
        brush.setColor({1, 1, 1});
    }
    // A material without a name is dropped, as faces can refer to it only by name.
    if (!name.empty()) materials_[name] = brush;
}

void Reader3DS::readKeyframer(ByteCursor c, MeshModel* root) {
    for (Chunk sub; nextChunk(c, sub);) {
        if (sub.id == 0xB00A) {
            uint16_t revision, length;
            std::string name;
            // Must precede the nodes in the file: with the initial length of 0, only keys at frame
            // 0 are kept.
            if (sub.data.readU16(revision) && sub.data.readCString(name, kMaxName) && sub.data.readU16(length))
                animationLength_ = length;
        } else if (sub.id == 0xB002) {
            readNode(sub.data, root);
        }
    }
}

enum TrackKind { kPositionTrack, kRotationTrack, kScaleTrack };

// First gathers everything the node chunk says, then finds the parent and the mesh, and attaches
// the keys. The tree is changed only after the gathering, because name, id and tracks may come in
// any order.
void Reader3DS::readNode(ByteCursor c, MeshModel* root) {
    uint16_t id = kNoNode, parentId = kNoNode;
    std::string name, instance;
    Vector pivot;
    AnimKeySet keys;
    for (Chunk sub; nextChunk(c, sub);) {
        ByteCursor& d = sub.data;
        switch (sub.id) {
            case 0xB010: {
                uint16_t flags1, flags2;
                if (d.readCString(name, kMaxName) && d.readU16(flags1) && d.readU16(flags2)) d.readU16(parentId);
                break;
            }
            case 0xB011: d.readCString(instance, kMaxName); break;
            case 0xB013:
                // The pivot is converted like the vertices, so it can be subtracted from them
                // later.
                if (readVector(d, pivot)) pivot = point(pivot);
                break;
            case 0xB030: d.readU16(id); break;
            case 0xB020:
                if (!staticOnly_) readTrack(d, kPositionTrack, keys);
                break;
            case 0xB021:
                if (!staticOnly_) readTrack(d, kRotationTrack, keys);
                break;
            case 0xB022:
                if (!staticOnly_) readTrack(d, kScaleTrack, keys);
                break;
            default: break;
        }
    }
    MeshModel* parent = root;
    if (parentId != kNoNode) {
        auto found = nodes_.find(parentId);
        // Parents must come before their children. A node whose parent is unknown is skipped, and
        // its object stays directly under the root without keys.
        if (found == nodes_.end()) return;
        parent = found->second;
    }
    MeshModel* mesh;
    // A dummy node has no object in the editor section, so it gets an empty mesh, named by the
    // instance name.
    if (name == "$$$DUMMY") {
        mesh = new MeshModel(parent);
        mesh->setName(instance);
    } else {
        auto found = objects_.find(name);
        if (found == objects_.end()) return;
        mesh = found->second;
        // An object serves one node only; a second node with the same name finds nothing and is
        // skipped.
        objects_.erase(found);
        // A node under its own subtree would make a cycle.
        if (parent->isSelfOrAncestor(mesh)) return;
        // A pivot of (0, 5, 0) is passed on as a shift of (0, -5, 0); a pivot within 1e-6 of zero
        // needs none.
        if (!nearlyEqual(pivot, Vector())) mesh->transform(Transform(Matrix(), -pivot));
        // The world placement is saved before the change of parent and set again after it, so
        // moving the mesh in the tree does not move it in the scene.
        const Transform world = mesh->getWorldTransform();
        mesh->setParent(parent);
        mesh->setWorldTransform(world);
    }
    // For a static-only load the key set is empty, since no track was read.
    mesh->setAnimKeys(keys);
    // Registered last, so a node that was skipped can never be found as a parent.
    if (id != kNoNode) nodes_[id] = mesh;
}

// Reads a 14-byte track header, of which only the count is used, then the keys one by one. A track
// that ends early keeps the keys already set.
void Reader3DS::readTrack(ByteCursor c, int kind, AnimKeySet& keys) {
    uint16_t flags, count;
    if (!c.readU16(flags) || !c.skip(8) || !c.readU16(count) || !c.skip(2)) return;
    // Rotation keys are turns relative to the key before, so they are summed up here: two keys of
    // 0.5 radians about one axis give 0.5 and then 1.
    Quat turned;
    for (int n = 0; n < count; ++n) {
        uint32_t frame;
        uint16_t spline;
        // Each of the low five bits of the spline word announces one 4-byte value before the key's
        // own data; a word of 0x03 means 8 bytes to skip.
        if (!c.readU32(frame) || !c.readU16(spline)) return;
        // Tension, continuity, bias, ease to and ease from are not used.
        for (int bit = 1; bit <= 0x10; bit <<= 1)
            if ((spline & bit) && !c.skip(4)) return;
        Vector v;
        float angle = 0;
        if (kind == kRotationTrack && !c.readF32(angle)) return;
        if (!readVector(c, v)) return;
        // Tested only after the value has been read, so the cursor stands at the next key.
        if (frame > animationLength_) continue;
        const int at = static_cast<int>(frame);
        if (kind == kPositionTrack) {
            keys.setPositionKey(at, point(v));
        } else if (kind == kScaleTrack) {
            // Without the offset, a scale of (1, 2, 3) becomes (1, 3, 2) under the default
            // conversion.
            keys.setScaleKey(at, axis(v));
        } else {
            const Vector a = axis(v);
            // An axis with no length adds no turn, and the key repeats the rotation reached so
            // far.
            if (a.length() > 1e-6f) {
                // Mirrored space reverses the sense of a turn, so the angle changes sign along
                // with the axis conversion.
                const float half = (flip_ ? -angle : angle) / 2;
                // The new turn stands on the left and so acts after the earlier ones. Normalizing
                // at each key stops rounding errors from building up over a long track.
                turned = (Quat(std::cos(half), a.normalized() * std::sin(half)) * turned).normalized();
            }
            keys.setRotationKey(at, turned);
        }
    }
}

class MeshLoader3DS final : public MeshLoader {
public:
    MeshModel* load(const std::string& file, const Transform& conversion, int hint) override {
        // The file's bytes are held here until readFile returns, because the cursor is given a
        // pointer to them.
        const auto bytes = host::readWholeFile(host::resolvePath(file), host::kMaxLoadedFileBytes);
        if (!bytes) return nullptr;
        Reader3DS reader(conversion, hint);
        return reader.readFile(ByteCursor(bytes->data(), bytes->size()));
    }
};

}  // namespace

MeshLoader* meshLoader3DS() {
    // One shared instance, created at the first call and not to be deleted by callers. It keeps no
    // state between loads, as each load has its own Reader3DS.
    static MeshLoader3DS loader;
    return &loader;
}
