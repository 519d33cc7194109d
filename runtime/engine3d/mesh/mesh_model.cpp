/*
 * Edits, combines and queries meshes whose geometry is shared between copies. An edit through one
 * model therefore shows in all its copies, while the render brush and the brushes combined from it
 * belong to each model. Normals, bounds and the collision tree are rebuilt on demand when their
 * stamp differs from the geometry counter, so code that edits vertex or triangle lists must report
 * the change to the surface. Bone binding stores inverse transforms, which boneMatrices later
 * joins with the bones' current ones.
 */
#include "runtime/engine3d/mesh/mesh_model.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "runtime/engine3d/entity/animator.h"

MeshData::~MeshData() {
    for (Surface* s : surfaces) delete s;
}

MeshModel::MeshModel(Entity* parent) : Model(parent), data_(new MeshData), brushStamp_(data_->brushCounter) {}

// The stamp is set one behind the counter so that the copy builds its own brush list on first use.
// A mesh with bound bones is placed by its bone matrices, so the copy needs the world-space
// setting too.
MeshModel::MeshModel(const MeshModel& other)
    : Model(other), data_(other.data_), brushStamp_(other.data_->brushCounter - 1) {
    ++data_->references;
    if (!data_->boneBinds.empty()) setWorldSpace(true);
}

MeshModel::~MeshModel() {
    if (--data_->references == 0) delete data_;
}

// Records where each bone stands now. A bone that has not moved since then gives the identity in
// boneMatrices, which leaves its vertices in place.
void MeshModel::bindBones() {
    const Animator* animator = getAnimator();
    if (!animator) return;
    const std::vector<Object*>& objects = animator->getObjects();
    data_->boneBinds.resize(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        data_->boneBinds[i] = objects[i] ? objects[i]->getWorldTransform().inverse() : geom::Transform();
    setWorldSpace(true);
}

void MeshModel::boneMatrices(std::vector<BoneMatrix>& out) {
    out.clear();
    const std::vector<geom::Transform>& binds = data_->boneBinds;
    if (binds.empty()) return;
    // Without an animator the mesh itself is the only bone.
    const Animator* animator = getAnimator();
    // The animator may have gained or lost objects since binding, so only the shorter length is
    // used.
    const size_t n = animator ? std::min(animator->getObjects().size(), binds.size()) : 1;
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Object* bone = animator ? animator->getObjects()[i] : this;
        // Only pairs that both exist count; the vertices of a freed bone
        // follow the mesh itself.
        const geom::Transform t = bone ? bone->getRenderTransform() * binds[i] : getRenderTransform() * binds[0];
        // The cofactor matrix keeps normals perpendicular under uneven scaling: for a scale of (2,
        // 1, 1) it is (1, 2, 2). It does not keep their length.
        out[i] = {t, t.m.cofactor()};
    }
}

void MeshModel::setRenderBrush(const Brush& brush) {
    queueBrush_ = brush;
    // Makes the stamp differ from the shared counter, so surfaceBrushes rebuilds for this model
    // without disturbing its copies.
    --brushStamp_;
}

// The shared data owns the surface and deletes it with the last model that uses it.
Surface* MeshModel::createSurface(const Brush& brush) {
    Surface* s = new Surface(data_);
    data_->surfaces.push_back(s);
    s->setBrush(brush);
    return s;
}

Surface* MeshModel::findSurface(const Brush& brush) const {
    for (Surface* s : data_->surfaces)
        if (s->getBrush() == brush) return s;
    return nullptr;
}

void MeshModel::paint(const Brush& brush) {
    for (Surface* s : data_->surfaces) s->setBrush(brush);
}

// Normals and corner order are reversed together; changing just one would leave lighting and the
// visible side in disagreement.
void MeshModel::flip() {
    for (Surface* s : data_->surfaces) {
        for (SurfaceVertex& v : s->editVertices()) v.normal = -v.normal;
        for (SurfaceTriangle& t : s->editTriangles()) std::swap(t.v[1], t.v[2]);
        s->changedAll();
    }
}

void MeshModel::transform(const geom::Transform& t) {
    const geom::Matrix normals = t.m.cofactor();
    for (Surface* s : data_->surfaces) {
        for (SurfaceVertex& v : s->editVertices()) {
            v.position = t * v.position;
            v.normal = normals * v.normal;
        }
        s->changedAll();
    }
}

void MeshModel::add(MeshModel& source) {
    // A copy first: the source may be this mesh, whose lists grow below.
    struct Part {
        Brush brush;
        std::vector<SurfaceVertex> vertices;
        std::vector<SurfaceTriangle> triangles;
    };
    // The copy is also needed when the source is another model sharing this data, as its surfaces
    // are then the same objects.
    std::vector<Part> parts;
    for (Surface* s : source.getSurfaces()) parts.push_back({s->getBrush(), s->vertices(), s->triangles()});

    for (const Part& part : parts) {
        const int count = static_cast<int>(part.vertices.size());
        // Indices are 16 bits: a surface that would pass 65,536 vertices is
        // left alone and the part goes into a new one.
        Surface* dest = nullptr;
        for (Surface* s : data_->surfaces) {
            if (s->getBrush() == part.brush && s->vertexCount() + count <= Surface::kMaxVertices) {
                dest = s;
                break;
            }
        }
        if (!dest) dest = createSurface(part.brush);
        // Taken before any vertex is added: with 10 vertices present, triangle (0, 1, 2) becomes
        // (10, 11, 12).
        const int base = dest->vertexCount();
        for (const SurfaceTriangle& t : part.triangles) dest->addTriangle(t.v[0] + base, t.v[1] + base, t.v[2] + base);
        for (const SurfaceVertex& v : part.vertices) dest->addVertex(v);
    }
}

void MeshModel::updateNormals() {
    if (data_->normalsStamp == data_->geometryCounter) return;
    for (Surface* s : data_->surfaces) {
        s->updateNormals();
        s->uploadAll();
    }
    // Stamped after the loop, so that counter changes made during the update do not call for
    // another one.
    data_->normalsStamp = data_->geometryCounter;
}

// The reference is to the shared box, which a later call may recompute after an edit. A mesh
// without vertices returns the box as clear() leaves it.
const geom::Box& MeshModel::getBox() {
    MeshData& d = *data_;
    if (d.boundsStamp != d.geometryCounter) {
        d.bounds.clear();
        for (Surface* s : d.surfaces)
            for (const SurfaceVertex& v : s->vertices()) d.bounds.add(v.position);
        d.boundsStamp = d.geometryCounter;
    }
    return d.bounds;
}

template <class Visit>
void MeshModel::forEachWholeTriangle(Visit visit) const {
    for (Surface* s : data_->surfaces) {
        // The visitor gets the triangle's index in its surface, so skipped triangles leave gaps
        // and the index stays valid for looking it up.
        const int n = s->triangleCount();
        for (int i = 0; i < n; ++i)
            if (s->isWhole(s->triangle(i))) visit(s, i, s->triangle(i));
    }
}

// Appends to the list without clearing it.
void MeshModel::listTriangles(const geom::Transform& t, std::vector<MeshTriangle>& out) const {
    forEachWholeTriangle([&](Surface* s, int i, const SurfaceTriangle& tri) {
        MeshTriangle m{{}, s, i};
        for (int c = 0; c < 3; ++c) m.corners[c] = t * s->vertex(tri.v[c]).position;
        out.push_back(m);
    });
}

const TriangleTree& MeshModel::getCollider() {
    MeshData& d = *data_;
    if (!d.collider || d.colliderStamp != d.geometryCounter) {
        // One vertex list for all surfaces, each triangle's corners offset
        // by the vertices of the surfaces before its own. Only whole
        // triangles go in: in the joined list a corner past its surface's
        // vertices would reach into the next surface's.
        std::vector<geom::Vector> vertices;
        // With surfaces of 100 and 50 vertices the bases are 0 and 100, so corner 3 of the second
        // surface becomes 103.
        std::unordered_map<const Surface*, int> base;
        for (Surface* s : d.surfaces) {
            base[s] = static_cast<int>(vertices.size());
            for (const SurfaceVertex& v : s->vertices()) vertices.push_back(v.position);
        }
        std::vector<TriangleTree::Triangle> triangles;
        forEachWholeTriangle([&](Surface* s, int i, const SurfaceTriangle& t) {
            const int b = base[s];
            triangles.push_back({s, b + t.v[0], b + t.v[1], b + t.v[2], static_cast<uint16_t>(i)});
        });
        // Replaces the old tree, so a reference from an earlier call must not be kept across a
        // geometry change.
        d.collider = std::make_unique<TriangleTree>(std::move(vertices), std::move(triangles));
        d.colliderStamp = d.geometryCounter;
    }
    return *d.collider;
}

bool MeshModel::collide(const geom::Ray& ray, float radius, CollisionHit& hit, const geom::Transform& transform) {
    return getCollider().collide(ray, radius, hit, transform);
}

bool MeshModel::intersects(MeshModel& other) {
    const geom::Transform inverseOther = other.getWorldTransform().inverse();
    // Goes from this mesh's space through the world into the other's, so neither tree has to be
    // rebuilt for a move.
    const geom::Transform intoOther = inverseOther * getWorldTransform();
    const TriangleTree& theirs = other.getCollider();
    // If both models share their data, this call finds the tree already current and returns the
    // same one, so the reference above stays valid.
    return getCollider().intersects(theirs, intoOther);
}

const std::vector<Brush>& MeshModel::surfaceBrushes() {
    // The size test also catches a changed number of surfaces. Entries stand in the order of the
    // surfaces, so the same index fits both lists.
    if (brushStamp_ != data_->brushCounter || surfaceBrushes_.size() != data_->surfaces.size()) {
        surfaceBrushes_.clear();
        for (Surface* s : data_->surfaces) surfaceBrushes_.emplace_back(s->getBrush(), queueBrush_);
        brushStamp_ = data_->brushCounter;
    }
    return surfaceBrushes_;
}
