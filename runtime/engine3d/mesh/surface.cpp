#include "runtime/engine3d/mesh/surface.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "runtime/engine3d/mesh/mesh_data.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/gxmesh.h"
#include "shared/handles/handle_registry.h"

static_assert(offsetof(SurfaceVertex, bones) == gxMesh::kVertexBytes, "device vertices are the first 44 bytes");

namespace {

HandleRegistry<Surface>& liveSurfaces() {
    static HandleRegistry<Surface> set;
    return set;
}

}  // namespace

Surface::Surface(MeshData* owner) : owner_(owner) {
    liveSurfaces().insert(this);
}

Surface::~Surface() {
    liveSurfaces().erase(this);
    if (mesh_ && meshGraphics_) meshGraphics_->freeMesh(mesh_);
}

Surface* Surface::fromHandle(uint32_t handle) {
    return liveSurfaces().find(handle);
}

void Surface::setBrush(const Brush& brush) {
    brush_ = brush;
    if (owner_) ++owner_->brushCounter;
}

bool Surface::isWhole(const SurfaceTriangle& t) const {
    const int n = vertexCount();
    return t.v[0] < n && t.v[1] < n && t.v[2] < n;
}

void Surface::geometryChanged() {
    if (owner_) ++owner_->geometryCounter;
}

void Surface::vertexChanged(int index) {
    vertsUploaded_ = std::min(vertsUploaded_, index);
}

void Surface::changedAll() {
    vertsUploaded_ = trisUploaded_ = 0;
    geometryChanged();
}

void Surface::clear(bool vertices, bool triangles) {
    if (vertices) {
        vertices_.clear();
        vertsUploaded_ = 0;
    }
    if (triangles) {
        triangles_.clear();
        trisUploaded_ = 0;
    }
    geometryChanged();
}

int Surface::addVertex(const SurfaceVertex& v) {
    vertices_.push_back(v);
    geometryChanged();
    return vertexCount() - 1;
}

int Surface::addTriangle(int v0, int v1, int v2) {
    SurfaceTriangle t;
    t.v[0] = static_cast<uint16_t>(v0);
    t.v[1] = static_cast<uint16_t>(v1);
    t.v[2] = static_cast<uint16_t>(v2);
    triangles_.push_back(t);
    geometryChanged();
    return triangleCount() - 1;
}

void Surface::setPosition(int index, const geom::Vector& p) {
    if (!hasVertex(index)) return;
    vertices_[index].position = p;
    vertexChanged(index);
    geometryChanged();
}

void Surface::setNormal(int index, const geom::Vector& n) {
    if (!hasVertex(index)) return;
    vertices_[index].normal = n;
    vertexChanged(index);
}

void Surface::setColor(int index, uint32_t argb) {
    if (!hasVertex(index)) return;
    vertices_[index].color = argb;
    vertexChanged(index);
}

void Surface::setColor(int index, const float rgb[3]) {
    uint32_t argb = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
        const float v = std::floor(rgb[c] * 255);
        const uint32_t byte = v <= 0 ? 0 : v >= 255 ? 255 : static_cast<uint32_t>(v);
        argb |= byte << (16 - 8 * c);
    }
    setColor(index, argb);
}

void Surface::getColor(int index, float rgb[3]) const {
    const uint32_t argb = hasVertex(index) ? vertices_[index].color : 0;
    for (int c = 0; c < 3; ++c) rgb[c] = ((argb >> (16 - 8 * c)) & 255) / 255.0f;
}

void Surface::setTexCoords(int index, int set, float u, float v) {
    if (!hasVertex(index) || set < 0 || set > 1) return;
    vertices_[index].tex[set][0] = u;
    vertices_[index].tex[set][1] = v;
    vertexChanged(index);
}

void Surface::updateNormals() {
    std::map<geom::Vector, geom::Vector> sums;
    for (const SurfaceTriangle& t : triangles_) {
        if (!isWhole(t)) continue;
        const geom::Vector& p0 = vertices_[t.v[0]].position;
        const geom::Vector& p1 = vertices_[t.v[1]].position;
        const geom::Vector& p2 = vertices_[t.v[2]].position;
        geom::Vector n = (p1 - p0).cross(p2 - p0);
        const float length = n.length();
        if (!(length > 0.000001f)) continue;
        n = n / length;
        sums[p0] += n;
        sums[p1] += n;
        sums[p2] += n;
    }
    for (SurfaceVertex& v : vertices_) {
        auto it = sums.find(v.position);
        v.normal = it == sums.end() ? geom::Vector() : it->second.normalizedOr(geom::Vector());
    }
}

bool Surface::remakeMesh(gxGraphics* graphics, int vertices, int triangles) {
    if (mesh_ && meshGraphics_) meshGraphics_->freeMesh(mesh_);
    mesh_ = graphics->createMesh(vertices, triangles, 0);
    meshGraphics_ = graphics;
    vertexCapacity_ = mesh_ ? vertices : 0;
    triangleCapacity_ = mesh_ ? triangles : 0;
    return mesh_ != nullptr;
}

gxMesh* Surface::getMesh(gxGraphics* graphics) {
    const int nv = vertexCount(), nt = triangleCount();
    if (vertsUploaded_ == nv && trisUploaded_ == nt) return mesh_;
    if (!graphics) return nullptr;
    if (vertexCapacity_ < nv || triangleCapacity_ < nt) {
        // Headroom of half the old size, so a surface growing a vertex at a
        // time is not re-made on every upload.
        const int vc = mesh_ ? vertexCapacity_ / 2 + nv : nv;
        const int tc = mesh_ ? triangleCapacity_ / 2 + nt : nt;
        if (!remakeMesh(graphics, vc, tc)) return nullptr;
    }
    mesh_->lock(true);
    uint8_t* out = mesh_->lockedVertices();
    for (int n = 0; n < nv; ++n) std::memcpy(out + n * gxMesh::kVertexBytes, &vertices_[n], gxMesh::kVertexBytes);
    uint16_t* indices = mesh_->indices();
    for (int n = 0; n < nt; ++n)
        for (int c = 0; c < 3; ++c) indices[3 * n + c] = triangles_[n].v[c];
    mesh_->unlock();
    vertsUploaded_ = nv;
    trisUploaded_ = nt;
    return mesh_;
}

SurfaceVertex skinVertex(const SurfaceVertex& vertex, const std::vector<BoneMatrix>& bones) {
    SurfaceVertex v = vertex;
    const int boneCount = static_cast<int>(bones.size());
    if (boneCount == 0) return v;
    const geom::Vector p = v.position, normal = v.normal;
    if (v.bones[0] == 255 || v.bones[0] >= boneCount) {
        v.position = bones[0].transform * p;
        v.normal = bones[0].normal * normal;
    } else if (v.bones[1] == 255) {
        v.position = bones[v.bones[0]].transform * p;
        v.normal = bones[v.bones[0]].normal * normal;
    } else {
        geom::Vector sp, sn;
        for (int b = 0; b < 4 && v.bones[b] != 255; ++b) {
            if (v.bones[b] >= boneCount) continue;
            sp += (bones[v.bones[b]].transform * p) * v.weights[b];
            sn += (bones[v.bones[b]].normal * normal) * v.weights[b];
        }
        v.position = sp;
        v.normal = sn.normalizedOr(geom::Vector());
    }
    return v;
}

gxMesh* Surface::skin(gxGraphics* graphics, const std::vector<BoneMatrix>& bones) {
    const int nv = vertexCount(), nt = triangleCount();
    if (!graphics || bones.empty()) return nullptr;
    if (vertexCapacity_ < nv || triangleCapacity_ < nt) {
        if (!remakeMesh(graphics, nv, nt)) return nullptr;
    }
    if (!mesh_) return nullptr;
    mesh_->lock(true);
    uint8_t* out = mesh_->lockedVertices();
    for (int n = 0; n < nv; ++n) {
        const SurfaceVertex v = skinVertex(vertices_[n], bones);
        std::memcpy(out + n * gxMesh::kVertexBytes, &v, gxMesh::kVertexBytes);
    }
    uint16_t* indices = mesh_->indices();
    for (int n = 0; n < nt; ++n)
        for (int c = 0; c < 3; ++c) indices[3 * n + c] = triangles_[n].v[c];
    mesh_->unlock();
    // The next plain upload rewrites everything.
    vertsUploaded_ = trisUploaded_ = 0;
    return mesh_;
}
