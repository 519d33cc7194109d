// Building a level from its file records.
#include "runtime/engine3d/bsp/bsp_level.h"

#include <cmath>
#include <map>

#include "hostlayer/base/byte_reader.h"
#include "hostlayer/base/files.h"
#include "hostlayer/base/path_resolver.h"
#include "hostlayer/d3d/device_types.h"
#include "runtime/engine3d/bsp/bsp_file.h"
#include "runtime/engine3d/bsp/bsp_patch.h"
#include "runtime/engine3d/collision/triangle_tree.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/gxmesh.h"

using geom::Box;
using geom::Vector;

namespace {

// Texture bits: contents without the solid bit is water and the like
// (neither drawn nor collided with); sky and no-draw faces only collide.
constexpr int kSolidContents = 1;
constexpr int kCollideOnlyFlags = 0x84;

// File axes to engine axes: (x, y, z) becomes (-y, z, x).
Vector toEngine(const float* v) {
    // An axis permutation with one sign flipped: lengths and dot products survive, handedness does
    // not. File (1, 2, 3) becomes (-2, 3, 1).
    return {-v[1], v[2], v[0]};
}

Vector toEngine(const int* v) {
    return {-static_cast<float>(v[1]), static_cast<float>(v[2]), static_cast<float>(v[0])};
}

// The flipped axis swaps low and high: file y from -8 to 16 becomes x from 8 to -16. Adding both
// corners to an empty box sorts them again.
Box boxOf(const int* mins, const int* maxs) {
    Box box;
    box.add(toEngine(mins));
    box.add(toEngine(maxs));
    return box;
}

}  // namespace

// The working state of one construction: the build groups (one per
// (texture, lightmap) pair, in order of creation), the patch vertices, the
// faces taken so far and the collision lists.
class BspLevel::Builder {
public:
    Builder(BspLevel& level, const BspFile& file) : level_(level), file_(file) {
        taken_.assign(file.faces.size(), nullptr);
        seen_.assign(file.faces.size(), false);
        // The file vertices come first and in file order, so a file vertex number is also its
        // index in points_; patch points are appended behind them.
        for (const BspFile::Vertex& v : file.vertices) points_.push_back(toEngine(v.position));
    }

    // The node tree from node 0, front side first as the file orders it.
    bool buildTree();
    void buildCollision();
    void buildSurfaces(gxGraphics* graphics);

private:
    struct Group {
        int texture, lightmap;
        std::vector<int> vertices;  // >= 0 a file vertex, else -1 - a patch vertex
        // Numbered from 0 within each face, not within the group, so they go with the face's
        // firstVertex when it is drawn.
        std::vector<uint16_t> indices;
    };

    Node* makeNode(int index);
    Leaf* buildLeaf(int index);
    void takeFace(int number, Leaf* leaf);
    Group& groupOf(int texture, int lightmap);
    void convertFace(const BspFile::Face& face, Face* drawn, Group* group);
    void tessellatePatch(const BspFile::Face& face, Face* drawn, Group* group);
    const BspFile::Vertex& vertex(int number) const {
        return number >= 0 ? file_.vertices[number] : patchVertices_[-1 - number];
    }

    BspLevel& level_;
    const BspFile& file_;
    std::vector<bool> built_;
    std::vector<Face*> taken_;  // by face number: the drawn face made of it
    std::vector<bool> seen_;    // by face number: handled once
    std::vector<Group> groups_;
    std::map<std::pair<int, int>, size_t> groupIndex_;
    std::vector<size_t> faceGroups_;  // the group of each drawn face
    std::vector<BspFile::Vertex> patchVertices_;
    std::vector<Vector> points_;  // collision points: file vertices, then patch points
    std::vector<TriangleTree::Triangle> triangles_;
};

// Marks each record as it is used, so no node gets two parents and a child link back to an
// ancestor ends the build instead of looping. Null makes buildTree fail.
BspLevel::Node* BspLevel::Builder::makeNode(int index) {
    if (built_[index]) return nullptr;  // shared by two parents
    built_[index] = true;
    const BspFile::Node& record = file_.nodes[index];
    const BspFile::Plane& plane = file_.planes[record.plane];
    Node* node = new Node;
    // Listed before it is linked anywhere, so freeTree can delete it even if the build stops
    // halfway.
    level_.nodes_.push_back(node);
    node->box = boxOf(record.mins, record.maxs);
    node->plane = geom::Plane(toEngine(plane.normal), -plane.distance);
    return node;
}

bool BspLevel::Builder::buildTree() {
    built_.assign(file_.nodes.size(), false);
    Node* root = makeNode(0);
    // Depth-first with an explicit stack: a file's tree may be deep.
    struct Step {
        Node* node;
        int index;
        int side;
    };
    std::vector<Step> stack{{root, 0, 0}};
    while (!stack.empty()) {
        // This reference dies when push_back below moves the stack, so the side is advanced and
        // the node copied out first.
        Step& top = stack.back();
        if (top.side == 2) {
            stack.pop_back();
            continue;
        }
        const int side = top.side++;
        Node* node = top.node;
        const int child = file_.nodes[top.index].child[side];
        // A negative child names a leaf as -1 - index: -1 is leaf 0, -5 is leaf 4.
        if (child < 0) {
            node->leaf[side] = buildLeaf(-1 - child);
            continue;
        }
        node->child[side] = makeNode(child);
        if (!node->child[side]) return false;
        stack.push_back({node->child[side], child, 0});
    }
    // Set only once the whole tree stands, as isLoaded tests nothing but root_.
    level_.root_ = root;
    return true;
}

BspLevel::Leaf* BspLevel::Builder::buildLeaf(int index) {
    const BspFile::Leaf& record = file_.leaves[index];
    Leaf* leaf = new Leaf;
    level_.leaves_.push_back(leaf);
    leaf->cluster = record.cluster;
    leaf->box = boxOf(record.mins, record.maxs);
    for (int n = 0; n < record.faceCount; ++n) {
        const int number = file_.leafFaces[record.firstFace + n];
        if (number >= 0) takeFace(number, leaf);
    }
    return leaf;
}

// Several leaves can list the same face. The first call converts it; later ones only add the same
// Face to their leaf, so its vertices and collision triangles are stored once.
void BspLevel::Builder::takeFace(int number, Leaf* leaf) {
    if (Face* face = taken_[number]) {
        leaf->faces.push_back(face);
        return;
    }
    // Met before but not drawn: either skipped or collision only, so this leaf has nothing to
    // list.
    if (seen_[number]) return;
    seen_[number] = true;
    const BspFile::Face& record = file_.faces[number];
    if (record.type == BspFile::kNone) return;
    bool drawn = true;
    if (record.texture >= 0) {
        const BspFile::Texture& texture = file_.textures[record.texture];
        if (!(texture.contents & kSolidContents)) return;
        if (texture.flags & kCollideOnlyFlags) drawn = false;
    }
    Face* face = nullptr;
    Group* group = nullptr;
    if (drawn) {
        group = &groupOf(record.texture, record.lightmap);
        face = new Face;
        // Taken before the face's own data is appended; a group holding 10 vertices and 12 indices
        // gives firstVertex 10 and firstTriangle 4. The range stays contiguous because each face
        // is converted completely before the next starts.
        face->firstVertex = static_cast<int>(group->vertices.size());
        face->firstTriangle = static_cast<int>(group->indices.size() / 3);
        leaf->faces.push_back(face);
        level_.faces_.push_back(face);
        // Stored as an index since the pointer would not survive groups_ growing; faceGroups_
        // grows in step with faces_.
        faceGroups_.push_back(static_cast<size_t>(group - groups_.data()));
        taken_[number] = face;
    }
    // Face and group are null for a collision-only face, and both converters then add just
    // triangles.
    if (record.type == BspFile::kPatch)
        tessellatePatch(record, face, group);
    else
        convertFace(record, face, group);
}

BspLevel::Builder::Group& BspLevel::Builder::groupOf(int texture, int lightmap) {
    auto [at, made] = groupIndex_.try_emplace({texture, lightmap}, groups_.size());
    if (made) groups_.push_back({texture, lightmap, {}, {}});
    return groups_[at->second];
}

// Each three mesh vertices make one triangle, and vertices shared within the face are stored once.
// With firstVertex 100 and mesh vertices 0, 1, 2, 0, 2, 3 the group gains vertices 100 to 103 and
// indices 0, 1, 2, 0, 2, 3, while the collision corners keep the file numbers 100, 101, 102 and
// 100, 102, 103.
void BspLevel::Builder::convertFace(const BspFile::Face& record, Face* face, Group* group) {
    std::map<int, uint16_t> local;  // file vertex to its number in the face
    for (int n = 0; n < record.meshVertexCount; n += 3) {
        int corners[3];
        for (int k = 0; k < 3; ++k) {
            const int v = record.firstVertex + file_.meshVertices[record.firstMeshVertex + n + k];
            corners[k] = v;
            if (!face) continue;
            auto [at, made] = local.try_emplace(v, static_cast<uint16_t>(face->vertexCount));
            if (made) {
                group->vertices.push_back(v);
                ++face->vertexCount;
            }
            group->indices.push_back(at->second);
        }
        if (face) ++face->triangleCount;
        triangles_.push_back({nullptr, corners[0], corners[1], corners[2], 0});
    }
}

void BspLevel::Builder::tessellatePatch(const BspFile::Face& record, Face* face, Group* group) {
    const int w = record.patchWidth, h = record.patchHeight;
    std::vector<BspFile::Vertex> control(file_.vertices.begin() + record.firstVertex,
                                         file_.vertices.begin() + record.firstVertex + w * h);
    if (face) {
        PatchGrid grid = tessellate(control, w, h, 1);
        for (const BspFile::Vertex& v : grid.vertices) {
            patchVertices_.push_back(v);
            // The size after the push is the vertex's index plus one, so its negative is the -1 -
            // index that vertex() undoes: the first patch vertex is -1.
            group->vertices.push_back(-static_cast<int>(patchVertices_.size()));
        }
        face->vertexCount = grid.width * grid.height;
        for (uint16_t index : grid.indices) group->indices.push_back(index);
        face->triangleCount = static_cast<int>(grid.indices.size() / 3);
    }
    // Collision: the control grid with each middle point moved onto the surface.
    const PatchGrid hull = tessellate(control, w, h, 0);
    // Hull indices start at 0, so they are shifted past the points already stored: with 500 there,
    // hull point 3 is point 503.
    const int base = static_cast<int>(points_.size());
    for (const BspFile::Vertex& v : hull.vertices) points_.push_back(toEngine(v.position));
    for (size_t n = 0; n + 2 < hull.indices.size(); n += 3)
        triangles_.push_back({nullptr, base + hull.indices[n], base + hull.indices[n + 1], base + hull.indices[n + 2], 0});
}

void BspLevel::Builder::buildCollision() {
    // Both lists are moved out, so this runs once, after buildTree has filled them; buildSurfaces
    // needs neither.
    level_.collider_ = std::make_unique<TriangleTree>(std::move(points_), std::move(triangles_));
}

void BspLevel::Builder::buildSurfaces(gxGraphics* graphics) {
    for (const Group& group : groups_) {
        Surface* surface = new Surface;
        surface->texture = group.texture;
        surface->lightmap = group.lightmap;
        const int vertexCount = static_cast<int>(group.vertices.size());
        const int triangleCount = static_cast<int>(group.indices.size() / 3);
        // Without graphics the surface is kept but has no mesh, so faces still get a surface and
        // can be queued and counted.
        surface->mesh = graphics ? graphics->createMesh(vertexCount, triangleCount, 0) : nullptr;
        if (gxMesh* mesh = surface->mesh) {
            mesh->lock(true);
            auto* out = reinterpret_cast<host::d3d::Vertex*>(mesh->lockedVertices());
            for (int n = 0; n < vertexCount; ++n) {
                const BspFile::Vertex& v = vertex(group.vertices[n]);
                const Vector p = toEngine(v.position), normal = toEngine(v.normal);
                // The colour is made opaque whatever the file's fourth byte: 255, 128, 0 gives
                // 0xFFFF8000.
                const uint32_t argb = 0xFF000000u | v.color[0] << 16 | v.color[1] << 8 | v.color[2];
                out[n] = {p.x,      p.y,         p.z,          normal.x,     normal.y,    normal.z,
                          argb,     v.lightmap[0], v.lightmap[1], v.texture[0], v.texture[1]};
            }
            std::copy(group.indices.begin(), group.indices.end(), mesh->indices());
            mesh->unlock();
        }
        level_.surfaces_.push_back(surface);
    }
    for (size_t n = 0; n < level_.faces_.size(); ++n) level_.faces_[n]->surface = level_.surfaces_[faceGroups_[n]];
}

BspLevel::BspLevel(const std::string& file, float gammaAdjust, gxGraphics* graphics) : graphics_(graphics) {
    const auto bytes = host::readWholeFile(host::resolvePath(file), host::kMaxLoadedFileBytes);
    BspFile records;
    if (bytes && records.read(*bytes)) build(records, gammaAdjust, graphics);
}

BspLevel::BspLevel(const std::vector<uint8_t>& bytes, float gammaAdjust, gxGraphics* graphics)
    : graphics_(graphics) {
    BspFile records;
    if (records.read(bytes)) build(records, gammaAdjust, graphics);
}

void BspLevel::build(const BspFile& file, float gammaAdjust, gxGraphics* graphics) {
    Builder builder(*this, file);
    if (!builder.buildTree()) {
        // Faces already made stay in faces_ for the destructor; the collider was not made yet and
        // stays null.
        freeTree();
        return;
    }
    builder.buildCollision();

    // Textures by name, beside the level; the surface coordinates are set 1.
    for (const BspFile::Texture& record : file.textures) {
        // One entry per record, empty without graphics, so that a face's texture number indexes
        // textures_ directly.
        Texture texture;
        if (graphics) {
            texture = Texture(record.name + ".tga", 1);
            if (!texture.frameCount()) texture = Texture(record.name + ".jpg", 1);
            texture.setCoords(1);
        }
        textures_.push_back(texture);
    }

    // Lightmaps through the gamma table.
    const float exponent = 1 - gammaAdjust;
    uint8_t gamma[256];
    for (int i = 0; i < 256; ++i)
        gamma[i] = static_cast<uint8_t>(host::floatToInt(std::pow(i * (1.0f / 255), exponent) * 255) & 0xFF);
    for (int n = 0; n < file.lightmapCount(); ++n) {
        Texture lightmap;
        if (graphics) {
            lightmap = Texture(BspFile::kLightmapSide, BspFile::kLightmapSide, 0x39, 1);
            lightmap.setBlend(3);
        }
        if (gxCanvas* canvas = lightmap.getCanvas(0); canvas && canvas->lock()) {
            const uint8_t* rgb = file.lightmaps.data() + static_cast<size_t>(n) * BspFile::kLightmapBytes;
            for (int y = 0; y < BspFile::kLightmapSide; ++y)
                for (int x = 0; x < BspFile::kLightmapSide; ++x, rgb += 3)
                    canvas->setPixelFast(x, y, 0xFF000000u | gamma[rgb[0]] << 16 | gamma[rgb[1]] << 8 | gamma[rgb[2]]);
            canvas->unlock();
        }
        lightmaps_.push_back(lightmap);
    }

    builder.buildSurfaces(graphics);
    clusterCount_ = file.clusterCount;
    rowBytes_ = file.rowBytes;
    visibility_ = file.visibility;
    // Set to the opposite first, because setLighting returns at once when the flag already matches
    // and the brushes would stay unset.
    useLightmaps_ = false;
    setLighting(true);
}

void BspLevel::setLighting(bool on) {
    if (on == useLightmaps_) return;
    useLightmaps_ = on;
    for (Surface* s : surfaces_) {
        const Texture texture = s->texture >= 0 ? textures_[s->texture] : Texture();
        if (on && s->lightmap >= 0) {
            // The lightmap takes slot 0 and the texture moves to slot 1; a surface without a
            // lightmap uses its vertex colours instead, with the texture in slot 0.
            s->brush.setFX(gxScene::kSecondAmbient);
            s->brush.setTexture(0, lightmaps_[s->lightmap], 0);
            if (s->texture >= 0) s->brush.setTexture(1, texture, 0);
        } else if (on) {
            s->brush.setFX(gxScene::kSecondAmbient | gxScene::kEmissiveVertexColor);
            if (s->texture >= 0) s->brush.setTexture(0, texture, 0);
        } else {
            s->brush.setFX(gxScene::kSecondAmbient | gxScene::kEmissiveVertexColor);
            s->brush.setTexture(0, texture, 0);
            // Slot 1 may still hold the texture from the lightmapped state.
            s->brush.setTexture(1, Texture(), 0);
        }
    }
}

// Deletes from the flat lists rather than by walking, so a half-linked tree is freed too. Leaves
// do not own their faces.
void BspLevel::freeTree() {
    for (Node* n : nodes_) delete n;
    for (Leaf* l : leaves_) delete l;
    nodes_.clear();
    leaves_.clear();
    root_ = nullptr;
}

BspLevel::~BspLevel() {
    freeTree();
    for (Surface* s : surfaces_) {
        // A mesh exists only if graphics_ did, and goes back through it, so graphics_ must outlive
        // the level.
        if (s->mesh) graphics_->freeMesh(s->mesh);
        delete s;
    }
    for (Face* f : faces_) delete f;
}

// A point exactly on a plane goes to the front, side 0. The walk ends at the first side without a
// child, which in a finished tree has a leaf; without a tree the answer is -1.
int BspLevel::clusterAt(const Vector& p) const {
    for (const Node* node = root_; node;) {
        const int side = node->plane.distance(p) < 0 ? 1 : 0;
        if (!node->child[side]) return node->leaf[side]->cluster;
        node = node->child[side];
    }
    return -1;
}
