// The .x reader: the parsed file's frames, meshes and materials become a
// hierarchy of meshes, carried through the extension's conversion.
#include <cmath>
#include <map>
#include <memory>

#include "hostlayer/base/byte_reader.h"
#include "hostlayer/xfile/xfile.h"
#include "runtime/engine3d/entity/animator.h"
#include "runtime/engine3d/loader/mesh_loader.h"
#include "runtime/engine3d/mesh/mesh_builder.h"
#include "runtime/engine3d/mesh/mesh_model.h"

using geom::Matrix;
using geom::Transform;
using geom::Vector;
using host::countFits;
using host::xfile::DataObject;
using host::xfile::ValueReader;

namespace {

// Frame names are kept to this many characters.
constexpr size_t kMaxFrameName = 79;

// Working state of one load.
struct XLoad {
    // load() sets the conversion and the flags from its arguments before parsing, and the
    // functions below read them from here. As there is one instance, a load must finish before
    // another starts.
    Transform conversion;
    bool active = false;
    // The conversion mirrors space, so triangle winding and rotation angles must be reversed.
    bool flip = false;
    bool staticOnly = false;
    bool animationOnly = false;
    int animationLength = 0;
    // Frame entities by shortened name, for animations to find. The pointers belong to the tree
    // being built, and a later frame of the same name replaces the earlier one.
    std::map<std::string, MeshModel*> frames;
    // Set only while parseFile holds the parsed file; references are resolved through it.
    const host::xfile::File* file = nullptr;
};
XLoad x;

Vector convertPoint(const Vector& p) {
    return x.active ? x.conversion * p : p;
}

bool readVector(ValueReader& r, Vector& v) {
    return r.readFloat(v.x) && r.readFloat(v.y) && r.readFloat(v.z);
}

// The object a child names: its own, or the one a reference resolves to
// (null for a reference to nothing).
const DataObject* childObject(const host::xfile::Child& child) {
    return child.object ? child.object.get() : x.file->resolve(child.reference);
}

Brush readMaterial(const DataObject& material) {
    Brush brush;
    ValueReader r(material);
    float red, green, blue, alpha;
    if (r.readFloat(red) && r.readFloat(green) && r.readFloat(blue) && r.readFloat(alpha)) {
        brush.setColor({red, green, blue});
        // An alpha of 0 is taken as not given and leaves the brush's own default.
        if (alpha != 0) brush.setAlpha(alpha);
    }
    for (const host::xfile::Child& child : material.children) {
        const DataObject* o = child.object.get();
        if (!o || o->type != "TextureFilename") continue;
        ValueReader name(*o);
        std::string file;
        if (!name.readString(file)) continue;
        brush.setTexture(0, Texture(file, 0), 0);
        // A texture replaces the material's colour with white, so that the colour read above does
        // not tint it. If there are several file names, the last one read ends up in layer 0.
        brush.setColor({1, 1, 1});
    }
    return brush;
}

struct MaterialList {
    std::vector<uint32_t> faceMaterials;
    std::vector<Brush> brushes;
};

void readMaterialList(const DataObject& o, MaterialList& out) {
    ValueReader r(o);
    uint32_t materials, faceIndexes;
    // The count is checked against the values left before the resize, so a damaged count cannot
    // ask for a huge list.
    if (!r.readUInt(materials) || !r.readUInt(faceIndexes) || !countFits(faceIndexes, 1, r.remaining())) return;
    out.faceMaterials.resize(faceIndexes);
    for (uint32_t& m : out.faceMaterials) r.readUInt(m);
    for (const host::xfile::Child& child : o.children) {
        const DataObject* material = childObject(child);
        // Faces refer to materials by their order here. A material whose values cannot be read
        // still adds a brush, which keeps the later numbers in step.
        if (material && material->type == "Material") out.brushes.push_back(readMaterial(*material));
    }
}

// Per-vertex lists are used only when they cover every vertex.
void readTextureCoords(const DataObject& o, uint32_t vertices) {
    ValueReader r(o);
    uint32_t n;
    if (!r.readUInt(n) || n != vertices || !countFits(n, 2, r.remaining())) return;
    for (uint32_t i = 0; i < n; ++i) {
        float u, v;
        if (!r.readFloat(u) || !r.readFloat(v)) return;
        SurfaceVertex* vertex = MeshBuilder::getVertex(static_cast<int>(i));
        // Both coordinate sets get the same pair. getVertex addresses the build readMesh has open,
        // so this must run between its begin and end.
        vertex->tex[0][0] = vertex->tex[1][0] = u;
        vertex->tex[0][1] = vertex->tex[1][1] = v;
    }
}

uint32_t colorByte(float c) {
    return static_cast<uint32_t>(host::floatToIntClamped(c * 255, 0, 255));
}

void readVertexColors(const DataObject& o, uint32_t vertices) {
    ValueReader r(o);
    uint32_t n;
    // Five values per entry: the vertex index and four colour parts.
    if (!r.readUInt(n) || n != vertices || !countFits(n, 5, r.remaining())) return;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t index;
        float red, green, blue, alpha;
        if (!r.readUInt(index) || !r.readFloat(red) || !r.readFloat(green) || !r.readFloat(blue) ||
            !r.readFloat(alpha))
            return;
        // Tested after the colour has been read, so a bad index drops one entry and the next is
        // still read from its proper place.
        if (index >= vertices) continue;
        // The alpha that was read is not used: the top byte is fixed at 255, so red with alpha 0.2
        // becomes 0xFFFF0000.
        MeshBuilder::getVertex(static_cast<int>(index))->color =
            0xFF000000u | colorByte(red) << 16 | colorByte(green) << 8 | colorByte(blue);
    }
}

bool readNormals(const DataObject& o, uint32_t vertices) {
    ValueReader r(o);
    uint32_t n;
    if (!r.readUInt(n) || n != vertices || !countFits(n, 3, r.remaining())) return false;
    // Normals go through the cofactor matrix to stay perpendicular when scaling is uneven. Scaling
    // x by 2 gives cofactors (1, 2, 2): the normal (1, 1, 0) becomes (1, 2, 0), and the surface
    // direction (1, -1, 0) becomes (2, -1, 0), with a dot product of 0.
    const Matrix& cofactor = x.conversion.m.cofactor();
    for (uint32_t i = 0; i < n; ++i) {
        Vector normal;
        // Giving false here makes readMesh recompute the normals, which covers the vertices
        // already filled in.
        if (!readVector(r, normal)) return false;
        MeshBuilder::getVertex(static_cast<int>(i))->normal = (cofactor * normal).normalizedOr(Vector());
    }
    return true;
}

// Builds one mesh into target: vertices first, then the faces are set aside, then the children
// fill in materials and vertex data, and last the triangles are made. That order is needed because
// the children follow the faces in the data but decide the brush of each triangle. A bad vertex
// count returns before the build is opened, leaving target as it was.
void readMesh(const DataObject& o, MeshModel* target) {
    ValueReader r(o);
    uint32_t vertices;
    if (!r.readUInt(vertices) || !countFits(vertices, 3, r.remaining())) return;
    MeshBuilder::begin();
    for (uint32_t i = 0; i < vertices; ++i) {
        SurfaceVertex v;
        v.normal = Vector();
        readVector(r, v.position);
        v.position = convertPoint(v.position);
        MeshBuilder::addVertex(v);
    }
    // Faces as (first index, count) into one index list.
    std::vector<uint32_t> indices;
    std::vector<std::pair<size_t, uint32_t>> faces;
    uint32_t faceCount = 0;
    if (r.readUInt(faceCount) && countFits(faceCount, 1, r.remaining())) {
        faces.reserve(faceCount);
        for (uint32_t f = 0; f < faceCount; ++f) {
            uint32_t n;
            // A count larger than the data left ends the face list; the faces before it are still
            // used.
            if (!r.readUInt(n) || !countFits(n, 1, r.remaining())) break;
            faces.emplace_back(indices.size(), n);
            for (uint32_t k = 0; k < n; ++k) {
                uint32_t index = 0;
                r.readUInt(index);
                indices.push_back(index);
            }
        }
    }
    MaterialList materials;
    bool hasNormals = false;
    for (const host::xfile::Child& child : o.children) {
        const DataObject* c = child.object.get();
        if (!c) continue;
        if (c->type == "MeshMaterialList") {
            readMaterialList(*c, materials);
        } else if (c->type == "MeshTextureCoords") {
            readTextureCoords(*c, vertices);
        } else if (c->type == "MeshVertexColors") {
            readVertexColors(*c, vertices);
        } else if (c->type == "MeshNormals") {
            // The call stands first so that a second list is still read when an earlier one
            // succeeded; one good list is enough to keep the file's normals.
            hasNormals = readNormals(*c, vertices) || hasNormals;
        }
    }
    // Guarantees that brush 0 exists, since the loop below falls back to it.
    if (materials.brushes.empty()) materials.brushes.emplace_back();
    for (size_t f = 0; f < faces.size(); ++f) {
        const auto [first, n] = faces[f];
        // A material index outside the list draws with the first material.
        uint32_t material = f < materials.faceMaterials.size() ? materials.faceMaterials[f] : 0;
        if (material >= materials.brushes.size()) material = 0;
        const uint32_t* index = indices.data() + first;
        // Splits a polygon into a fan around its first corner: corners 0 1 2 3 give (0, 1, 2) and
        // (0, 2, 3), or with flip (0, 2, 1) and (0, 3, 2). A face of fewer than three corners
        // gives nothing, and a bad index drops only the triangles that use it.
        for (uint32_t k = 2; k < n; ++k) {
            const uint32_t a = index[0], b = x.flip ? index[k] : index[k - 1], c = x.flip ? index[k - 1] : index[k];
            if (a >= vertices || b >= vertices || c >= vertices) continue;
            MeshBuilder::addTriangle(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c),
                                     materials.brushes[material]);
        }
    }
    MeshBuilder::end(target);
    if (!hasNormals) target->updateNormals();
}

void setLocalTransform(Entity* entity, const Transform& t) {
    const geom::Decomposed d = geom::decompose(t);
    entity->setLocalPosition(d.position);
    entity->setLocalScale(d.scale);
    entity->setLocalRotation(d.rotation);
}

// Makes an entity for the frame and, by recursion, its child frames. Entities are made even when
// only animation is wanted, because the animation keys need them as targets.
MeshModel* readFrame(const DataObject& o) {
    MeshModel* entity = new MeshModel;
    // The lookup in readAnimationSet shortens names in the same way; the two must agree or long
    // names would not be found.
    const std::string name = o.name.substr(0, kMaxFrameName);
    entity->setName(name);
    x.frames[name] = entity;
    for (const host::xfile::Child& child : o.children) {
        const DataObject* c = child.object.get();
        if (!c) continue;
        if (c->type == "FrameTransformMatrix") {
            ValueReader r(*c);
            float m[16];
            bool read = true;
            for (float& f : m) read = read && r.readFloat(f);
            if (!read) continue;
            // Each group of four values is a row: three for the axes, one for the position, with
            // the fourth value of each row ignored.
            Transform t(Matrix({m[0], m[1], m[2]}, {m[4], m[5], m[6]}, {m[8], m[9], m[10]}), {m[12], m[13], m[14]});
            if (x.active) {
                // The vertices below this frame are already converted, so the frame's transform
                // must undo the conversion, apply itself and convert again. With a conversion that
                // doubles sizes, a move by 3 becomes a move by 6. In nested frames the inner
                // inverse and conversion cancel out.
                const Transform& ct = x.conversion * t;
                t = ct * x.conversion.inverse();
            }
            setLocalTransform(entity, t);
        } else if (c->type == "Mesh") {
            if (!x.animationOnly) readMesh(*c, entity);
        } else if (c->type == "Frame") {
            readFrame(*c)->setParent(entity);
        }
    }
    return entity;
}

// Key types of AnimationKey data.
enum KeyType { kRotationKeys = 0, kScaleKeys = 1, kPositionKeys = 2 };

geom::Quat convertRotation(const geom::Quat& read) {
    if (!x.active) return read;
    // Near a w of 1 or -1 there is hardly any turn and the axis is too short to be reliable, so
    // the result is no rotation.
    if (std::fabs(read.w) >= 1 - 1e-6f) return geom::Quat();
    const geom::Quat q = read.normalized();
    // This is half the turning angle, as a quaternion stores it: w = 0.7071 gives 45 degrees for a
    // quarter turn.
    float angle = std::acos(std::fmin(1.0f, std::fmax(-1.0f, q.w)));
    if (x.flip) angle = -angle;
    // The axis turns with the conversion and is brought back to length 1, so scaling has no
    // effect. Mirroring z sends the axis (0, 0, 1) to (0, 0, -1), and with the angle negated as
    // well the rotation comes out unchanged.
    const Vector axis = (x.conversion.m * q.v).normalizedOr(Vector(0, 0, 1));
    return geom::Quat(std::cos(angle), axis * std::sin(angle));
}

void readAnimation(const DataObject& o, MeshModel* target) {
    // Starts from the keys the target already has, because rotation, scale and position arrive as
    // separate AnimationKey objects, one call each.
    AnimKeySet keys = target->getAnimKeys();
    ValueReader r(o);
    uint32_t type, count;
    if (!r.readUInt(type) || !r.readUInt(count) || !countFits(count, 2, r.remaining())) return;
    for (uint32_t n = 0; n < count; ++n) {
        uint32_t time, values;
        if (!r.readUInt(time) || !r.readUInt(values) || !countFits(values, 1, r.remaining())) break;
        // Frames past the int range are not kept.
        if (time > 0x7FFFFFFFu) {
            r.skip(values);
            continue;
        }
        const int frame = static_cast<int>(time);
        float v[4] = {0, 0, 0, 0};
        // A key is used only if its number of values suits its type; others are skipped by their
        // stated count, so reading goes on at the next key.
        const bool known = (type == kRotationKeys && values == 4) || (type == kScaleKeys && values == 3) ||
                           (type == kPositionKeys && values == 3);
        if (!known) {
            r.skip(values);
            continue;
        }
        for (uint32_t k = 0; k < values; ++k) r.readFloat(v[k]);
        if (!r.ok()) break;
        // The highest frame used in the file becomes the length of the root's animator.
        if (frame > x.animationLength) x.animationLength = frame;
        if (type == kRotationKeys) {
            keys.setRotationKey(frame, convertRotation(geom::Quat(v[0], v[1], v[2], v[3])));
        } else if (type == kScaleKeys) {
            Vector scale(v[0], v[1], v[2]);
            if (x.active) scale = x.conversion.m * scale;
            // Signs are dropped because scales are sizes: a conversion that swaps y and z and
            // mirrors one of them must turn (1, 2, 3) into (1, 3, 2), not into a negative scale.
            keys.setScaleKey(frame, Vector(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)));
        } else {
            keys.setPositionKey(frame, convertPoint(Vector(v[0], v[1], v[2])));
        }
    }
    target->setAnimKeys(keys);
}

// Each Animation names its frame by a reference; its keys go to that
// frame's entity.
void readAnimationSet(const DataObject& set) {
    for (const host::xfile::Child& child : set.children) {
        const DataObject* animation = child.object.get();
        if (!animation || animation->type != "Animation") continue;
        MeshModel* target = nullptr;
        for (const host::xfile::Child& part : animation->children) {
            if (!part.object) {
                const DataObject* frame = x.file->resolve(part.reference);
                if (!frame || frame->type != "Frame") continue;
                auto found = x.frames.find(frame->name.substr(0, kMaxFrameName));
                if (found != x.frames.end()) target = found->second;
            } else if (part.object->type == "AnimationKey" && target) {
                readAnimation(*part.object, target);
            }
        }
    }
}

// Walks the top-level objects in file order. An animation set finds only frames read before it,
// since readFrame is what fills x.frames. Loose meshes go into the root itself, and frames become
// its children.
MeshModel* parseFile(const std::string& path) {
    std::unique_ptr<host::xfile::File> file = host::xfile::load(path);
    if (!file) return nullptr;
    x.file = file.get();
    x.animationLength = 0;
    MeshModel* root = new MeshModel;
    for (const auto& object : file->objects) {
        if (object->type == "Mesh") {
            if (!x.animationOnly) readMesh(*object, root);
        } else if (object->type == "Frame") {
            readFrame(*object)->setParent(root);
        } else if (object->type == "AnimationSet") {
            if (!x.staticOnly) readAnimationSet(*object);
        }
    }
    // The parsed file is freed on return, so the shared pointer must not outlive it.
    x.file = nullptr;
    // Made last, when the hierarchy is complete and the highest key frame is known.
    if (!x.staticOnly) root->setAnimator(new Animator(root, x.animationLength));
    return root;
}

class MeshLoaderXImpl final : public MeshLoader {
public:
    MeshModel* load(const std::string& file, const Transform& conversion, int hint) override {
        x.conversion = conversion;
        x.active = isConversionActive(conversion);
        // The triple product of the axes is negative when the conversion mirrors: unchanged axes
        // give 1, while turning k to (0, 0, -1) gives -1.
        x.flip = x.active && conversion.m.k.dot(conversion.m.i.cross(conversion.m.j)) < 0;
        x.staticOnly = (hint & kStaticOnly) != 0;
        x.animationOnly = (hint & kAnimationOnly) != 0;
        MeshModel* root = parseFile(file);
        // The map points into the tree now handed to the caller, who may delete it, so nothing is
        // kept for the next load.
        x.frames.clear();
        return root;
    }
};

}  // namespace

MeshLoader* meshLoaderX() {
    static MeshLoaderXImpl loader;
    return &loader;
}
