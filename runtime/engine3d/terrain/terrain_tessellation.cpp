// The frame of a terrain: from the two root triangles, the triangle whose
// error weighs most against its distance from the eye is split, again and
// again, until the triangle budget is spent; a split also splits the
// neighbour across the hypotenuse, so the surface never cracks. Triangles
// outside the view volume are dropped as they appear. The pools live for
// the process and only grow; one frame is made at a time.
#include <algorithm>
#include <memory>
#include <utility>

#include "hostlayer/d3d/device_types.h"
#include "runtime/engine3d/entity/frustum.h"
#include "runtime/engine3d/model/model.h"
#include "runtime/engine3d/terrain/terrain_grid.h"
#include "runtime/platform/graphics/gxmesh.h"

using geom::Vector;

namespace {

constexpr int kPlaneBits = 0x3f, kLeaf = 0x80;
constexpr int kApex = 0, kLeft = 1, kRight = 2;
// Splits stop while one more could take the frame past 16-bit indices:
// a split makes one vertex for itself and one for each split it forces,
// at most one per level of the tree.
constexpr int kVertexLimit = 65536 - 2 * (2 * TerrainGrid::kMaxShift + 2);

int mostVerticesSeen = 0, mostTrianglesSeen = 0;

}  // namespace

class TerrainTessellator {
public:
    struct Vertex {
        int gx, gz;
        Vector p;
        float unsplit;  // the height the coarser surface has here
    };
    struct Triangle {
        int node;  // 0: split or dropped
        int flags;
        int v[3];  // apex, left, right
        Triangle *left, *right, *base;
        float priority;
    };

    // Tessellates `grid` for the view volume in its space; answers the live
    // leaves, which stay valid until release().
    const std::vector<Triangle*>& run(TerrainGrid& grid, const ViewFrustum& view);
    const std::vector<Vertex>& vertices() const { return vertices_; }
    // Returns every leaf to the free list.
    void release();

private:
    Triangle* make(int node, int flags, int apex, int left, int right);
    void free(Triangle* t) {
        t->left = free_;
        free_ = t;
    }
    void classify(Triangle* t);
    void drop(Triangle* t);
    void split(Triangle* t);
    // Halves `t` across the new vertex `m`: the two children take over its
    // outer neighbours and face each other across the cut.
    std::pair<Triangle*, Triangle*> halve(Triangle* t, int m);
    void morph(int blended);
    float height(int v) const { return vertices_[v].p.y; }
    const Vector& corner(const Triangle* t, int n) const { return vertices_[t->v[n]].p; }

    TerrainGrid* grid_ = nullptr;
    ViewFrustum view_;
    std::vector<Vertex> vertices_;
    std::vector<std::unique_ptr<Triangle[]>> blocks_;
    Triangle* free_ = nullptr;
    std::vector<Triangle*> heap_, leaves_, live_;
    int triangles_ = 0;
};

namespace {

TerrainTessellator tessellator;

bool lowerPriority(const TerrainTessellator::Triangle* a, const TerrainTessellator::Triangle* b) {
    return a->priority < b->priority;
}

// Points the neighbour's link to `from` at `to`.
void relink(TerrainTessellator::Triangle* neighbour, TerrainTessellator::Triangle* from,
            TerrainTessellator::Triangle* to) {
    if (!neighbour) return;
    if (neighbour->left == from) neighbour->left = to;
    if (neighbour->right == from) neighbour->right = to;
    if (neighbour->base == from) neighbour->base = to;
}

}  // namespace

TerrainTessellator::Triangle* TerrainTessellator::make(int node, int flags, int apex, int left, int right) {
    if (!free_) {
        constexpr int kBlock = 64;
        blocks_.push_back(std::make_unique<Triangle[]>(kBlock));
        for (int n = 0; n < kBlock; ++n) free(&blocks_.back()[n]);
    }
    Triangle* t = free_;
    free_ = t->left;
    *t = Triangle{node, flags, {apex, left, right}, nullptr, nullptr, nullptr, 0};
    return t;
}

void TerrainTessellator::drop(Triangle* t) {
    relink(t->left, t, nullptr);
    relink(t->right, t, nullptr);
    relink(t->base, t, nullptr);
    free(t);
}

void TerrainTessellator::classify(Triangle* t) {
    ++triangles_;
    const TerrainGrid& g = *grid_;
    const Vertex &a = vertices_[t->v[kApex]], &l = vertices_[t->v[kLeft]], &r = vertices_[t->v[kRight]];
    const int error = t->node < g.nodeCount_ ? g.errorTree_[t->node].error : 0;
    if (error == 0) {
        // The finest or a flat triangle: kept unless all of it lies outside
        // one of the planes still in question.
        const Vector corners[3] = {a.p, l.p, r.p};
        for (int n = 0; n < 6; ++n) {
            if (!(t->flags & 1 << n)) continue;
            const geom::Plane& plane = view_.plane(n);
            if (std::none_of(corners, corners + 3, [&](const Vector& p) { return plane.distance(p) >= 0; })) {
                drop(t);
                return;
            }
        }
        t->flags |= kLeaf;
        leaves_.push_back(t);
        return;
    }
    if (t->node < g.nodeCount_ / 2 && (t->flags & kPlaneBits)) {
        // The prism over the triangle up to its highest point.
        const float top = g.errorTree_[t->node].maxHeight / 255.0f;
        const Vector prism[6] = {{a.p.x, 0, a.p.z}, {l.p.x, 0, l.p.z}, {r.p.x, 0, r.p.z},
                                 {a.p.x, top, a.p.z}, {l.p.x, top, l.p.z}, {r.p.x, top, r.p.z}};
        for (int n = 0; n < 6; ++n) {
            if (!(t->flags & 1 << n)) continue;
            const geom::Plane& plane = view_.plane(n);
            const int inside =
                static_cast<int>(std::count_if(prism, prism + 6, [&](const Vector& p) { return plane.distance(p) >= 0; }));
            if (inside == 6) t->flags &= ~(1 << n);
            if (inside == 0) {
                drop(t);
                return;
            }
        }
    }
    if (t->flags & kLeaf) {
        leaves_.push_back(t);
        return;
    }
    const Vector middle = (l.p + r.p) * 0.5f;
    t->priority = error / std::max(middle.distance(view_.point(8)), 1e-6f);
    if (t->priority > 1e-6f) {
        heap_.push_back(t);
        std::push_heap(heap_.begin(), heap_.end(), lowerPriority);
    } else {
        t->flags |= kLeaf;
        leaves_.push_back(t);
    }
}

void TerrainTessellator::split(Triangle* t) {
    if (t->base && t->base->base != t) split(t->base);
    Triangle* b = t->base;

    const Vertex &l = vertices_[t->v[kLeft]], &r = vertices_[t->v[kRight]];
    const int gx = (l.gx + r.gx) / 2, gz = (l.gz + r.gz) / 2;
    const float y = grid_->getHeight(gx, gz);
    vertices_.push_back({gx, gz, {static_cast<float>(gx), y, static_cast<float>(gz)}, (l.p.y + r.p.y) * 0.5f});
    const int m = static_cast<int>(vertices_.size()) - 1;

    auto [A, B] = halve(t, m);
    if (b) {
        auto [C, E] = halve(b, m);
        C->right = B;
        B->left = C;
        E->left = A;
        A->right = E;
        b->node = 0;
        --triangles_;
        classify(C);
        classify(E);
    }
    t->node = 0;
    --triangles_;
    classify(A);
    classify(B);
}

std::pair<TerrainTessellator::Triangle*, TerrainTessellator::Triangle*> TerrainTessellator::halve(Triangle* t, int m) {
    Triangle* first = make(2 * t->node, t->flags, m, t->v[kRight], t->v[kApex]);
    Triangle* second = make(2 * t->node + 1, t->flags, m, t->v[kApex], t->v[kLeft]);
    first->base = t->left;
    relink(t->left, t, first);
    second->base = t->right;
    relink(t->right, t, second);
    first->left = second;
    second->right = first;
    return {first, second};
}

void TerrainTessellator::morph(int blended) {
    const int count = static_cast<int>(vertices_.size());
    const int n = std::min(blended, count);
    for (int i = 0; i < n; ++i) {
        Vertex& v = vertices_[count - n + i];
        v.p.y += (v.unsplit - v.p.y) * (static_cast<float>(i) / n);
    }
}

const std::vector<TerrainTessellator::Triangle*>& TerrainTessellator::run(TerrainGrid& grid, const ViewFrustum& view) {
    grid.validateErrorTree();
    grid_ = &grid;
    view_ = view;
    const int s = grid.getSize();
    vertices_.clear();
    const int corners[4][2] = {{0, 0}, {s, 0}, {s, s}, {0, s}};
    for (const auto& [gx, gz] : corners) {
        const float y = grid.getHeight(gx, gz);
        vertices_.push_back({gx, gz, {static_cast<float>(gx), y, static_cast<float>(gz)}, y});
    }
    triangles_ = 0;
    heap_.clear();
    leaves_.clear();
    Triangle* east = make(2, kPlaneBits, 1, 2, 0);
    Triangle* west = make(3, kPlaneBits, 3, 0, 2);
    east->base = west;
    west->base = east;
    classify(east);
    classify(west);

    while (!heap_.empty() && triangles_ < grid.detail_ && static_cast<int>(vertices_.size()) < kVertexLimit) {
        std::pop_heap(heap_.begin(), heap_.end(), lowerPriority);
        Triangle* t = heap_.back();
        heap_.pop_back();
        if (t->node) split(t);
        free(t);
    }
    int unsplit = 0;
    for (Triangle* t : heap_) {
        if (t->node) ++unsplit;
        leaves_.push_back(t);
    }
    heap_.clear();
    if (grid.morph_ && unsplit / 4) morph(unsplit / 4);

    live_.clear();
    for (Triangle* t : leaves_)
        if (t->node) live_.push_back(t);
    return live_;
}

void TerrainTessellator::release() {
    for (Triangle* t : leaves_) free(t);
    leaves_.clear();
    live_.clear();
}

void TerrainGrid::writeFrame(const ViewFrustum& local, int& vertexCount, int& triangleCount) {
    const std::vector<TerrainTessellator::Triangle*>& live = tessellator.run(*this, local);
    const std::vector<TerrainTessellator::Vertex>& made = tessellator.vertices();
    vertexCount = static_cast<int>(made.size());
    triangleCount = static_cast<int>(live.size());
    if (!mesh_ || live.empty()) {
        tessellator.release();
        return;
    }
    if (vertexCount > meshVertices_ || triangleCount > meshTriangles_) {
        meshVertices_ = std::max(meshVertices_, vertexCount + 32);
        meshTriangles_ = std::max(meshTriangles_, triangleCount + 32);
        makeMesh();
        if (!mesh_) {
            tessellator.release();
            return;
        }
    }
    mesh_->lock(true);
    auto* out = reinterpret_cast<host::d3d::Vertex*>(mesh_->lockedVertices());
    for (const TerrainTessellator::Vertex& v : made) {
        const Vector n = shading_ ? pointNormal(v.gx, v.gz) : Vector(0, 1, 0);
        const float u = v.p.x, w = static_cast<float>(size_) - v.p.z;
        *out++ = {v.p.x, v.p.y, v.p.z, n.x, n.y, n.z, 0xFFFFFFFF, u, w, u, w};
    }
    uint16_t* indices = mesh_->indices();
    for (const TerrainTessellator::Triangle* t : live) {
        *indices++ = static_cast<uint16_t>(t->v[kApex]);
        *indices++ = static_cast<uint16_t>(t->v[kRight]);
        *indices++ = static_cast<uint16_t>(t->v[kLeft]);
    }
    mesh_->unlock();
    tessellator.release();
    mostVerticesSeen = std::max(mostVerticesSeen, vertexCount);
    mostTrianglesSeen = std::max(mostTrianglesSeen, triangleCount);
}

void TerrainGrid::render(Model& model, const RenderContext& context) {
    int vertices, triangles;
    writeFrame(ViewFrustum(context.frustum, model.getRenderTransform().inverse()), vertices, triangles);
    if (mesh_ && triangles) model.enqueue(mesh_, 0, vertices, 0, triangles);
}

int TerrainGrid::mostVertices() {
    return mostVerticesSeen;
}

int TerrainGrid::mostTriangles() {
    return mostTrianglesSeen;
}
