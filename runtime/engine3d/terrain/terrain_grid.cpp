/*
 * Keeps a square field of height bytes and the error tree derived from it in step. A height change
 * either marks the tree stale, to be rebuilt whole on the next validation, or repairs at once the
 * triangles that hold the point. Both ways run the same recursion from the two root triangles; a
 * full build merely passes no point. The tree must be validated before its entries are read. The
 * detail setting sizes the mesh that frames are written into.
 */
#include "runtime/engine3d/terrain/terrain_grid.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/platform/graphics/gxgraphics.h"

using geom::Vector;

namespace {

// Whether the integer point p lies in the triangle (a, l, r) or on its edges.
bool contains(int ax, int az, int lx, int lz, int rx, int rz, int px, int pz) {
    // The sign of this cross product tells on which side of the directed edge p lies; zero means
    // on its line.
    auto side = [&](int x0, int z0, int x1, int z1) {
        return static_cast<int64_t>(x1 - x0) * (pz - z0) - static_cast<int64_t>(z1 - z0) * (px - x0);
    };
    const int64_t d0 = side(ax, az, lx, lz), d1 = side(lx, lz, rx, rz), d2 = side(rx, rz, ax, az);
    // Both sign patterns are accepted, so the winding of the triangle does not matter.
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

}  // namespace

int TerrainGrid::shiftOf(int side) {
    // A side of 256 gives 8; 300, 0 and negative sides match no power and give -1.
    for (int shift = 0; shift <= kMaxShift; ++shift)
        if (side == 1 << shift) return shift;
    return -1;
}

TerrainGrid::TerrainGrid(gxGraphics* graphics, int shift)
    : graphics_(graphics), size_(1 << shift), shift_(shift), mask_(size_ - 1), nodeCount_(2 * size_ * size_) {
    heights_.assign(static_cast<size_t>(size_) * size_, 0);
    // All-zero entries are already right for a flat grid at height 0, which is why the tree starts
    // out valid.
    errorTree_.assign(nodeCount_, ErrorEntry{});
    setDetail(kDefaultDetail, false);
}

TerrainGrid::~TerrainGrid() {
    if (mesh_) graphics_->freeMesh(mesh_);
}

void TerrainGrid::setHeight(int x, int z, float height, bool realtime) {
    // Heights outside 0 to 1 wrap, as a byte does.
    heights_[index(x, z)] = static_cast<uint8_t>(static_cast<int64_t>(height * 255));
    // A stale tree will be rebuilt whole, so repairing part of it now would be wasted.
    if (!treeValid_) return;
    if (!realtime) {
        treeValid_ = false;
        return;
    }
    // Both roots are visited because a point on the shared diagonal, or one repeated on a far
    // edge, can lie in both.
    const int s = size_;
    repairErrorTree(2, s, 0, s, s, 0, 0, x & mask_, z & mask_);
    repairErrorTree(3, 0, s, 0, 0, s, s, x & mask_, z & mask_);
}

void TerrainGrid::setDetail(int detail, bool morph) {
    morph_ = morph;
    detail = std::clamp(detail, 0, kMaxDetail);
    // The initial detail of -1 never equals a clamped value, so the constructor's call gets past
    // this test and makes the first mesh.
    if (detail == detail_) return;
    detail_ = detail;
    meshVertices_ = meshTriangles_ = detail + 32;
    makeMesh();
}

void TerrainGrid::makeMesh() {
    if (!graphics_) return;
    if (mesh_) graphics_->freeMesh(mesh_);
    mesh_ = graphics_->createMesh(meshVertices_, meshTriangles_, 0);
}

Vector TerrainGrid::pointNormal(int x, int z) const {
    const Vector c(0, getHeight(x, z), 0);
    const Vector around[4] = {{0, getHeight(x, z - 1), -1},
                              {1, getHeight(x + 1, z), 0},
                              {0, getHeight(x, z + 1), 1},
                              {-1, getHeight(x - 1, z), 0}};
    Vector sum;
    for (int n = 0; n < 4; ++n) {
        // Neighbouring offsets span one cell in x and z, so the cross product has a y of 1 or -1
        // and is never zero before normalizing.
        Vector face = (around[n] - c).cross(around[(n + 1) % 4] - c).normalized();
        if (face.y < 0) face = -face;
        sum += face;
    }
    return sum.normalized();
}

const std::vector<TerrainGrid::ErrorEntry>& TerrainGrid::errorTree() {
    validateErrorTree();
    return errorTree_;
}

void TerrainGrid::validateErrorTree() {
    if (treeValid_) return;
    const int s = size_;
    buildErrorTree(2, s, 0, s, s, 0, 0);
    buildErrorTree(3, 0, s, 0, 0, s, s);
    treeValid_ = true;
}

TerrainGrid::ErrorEntry TerrainGrid::entryOf(int node, int ax, int az, int lx, int lz, int rx, int rz) const {
    if (node < nodeCount_) return errorTree_[node];
    return {0, std::max({heightByte(ax, az), heightByte(lx, lz), heightByte(rx, rz)})};
}

TerrainGrid::ErrorEntry TerrainGrid::buildErrorTree(int node, int ax, int az, int lx, int lz, int rx, int rz) {
    return repairErrorTree(node, ax, az, lx, lz, rx, rz, -1, -1);
}

TerrainGrid::ErrorEntry TerrainGrid::repairErrorTree(int node, int ax, int az, int lx, int lz, int rx, int rz, int x,
                                                     int z) {
    if (node >= nodeCount_) return entryOf(node, ax, az, lx, lz, rx, rz);
    if (x >= 0) {
        // The changed point, at each of the positions it takes on the grid.
        bool holds = false;
        // On a side of 256, x = 0 is tried at 0 and 256, but x = 5 only at 5.
        for (int px = x; px <= size_ && !holds; px += size_)
            for (int pz = z; pz <= size_ && !holds; pz += size_) holds = contains(ax, az, lx, lz, rx, rz, px, pz);
        // An entry depends only on heights inside or on the edges of its triangle, so the stored
        // one still holds.
        if (!holds) return errorTree_[node];
    }
    // The surface at the hypotenuse midpoint against the triangle's own
    // height there, rounded up to whole bytes.
    const int mx = (lx + rx) / 2, mz = (lz + rz) / 2;
    // Doubled to stay in integers: a midpoint of 100 between ends 90 and 101 gives 9, stored as 5.
    // The largest value, 510, becomes 255 and still fits a byte.
    const int stray = std::abs(2 * heightByte(mx, mz) - heightByte(lx, lz) - heightByte(rx, rz));
    ErrorEntry e{static_cast<uint8_t>((stray + 1) / 2),
                 std::max({heightByte(ax, az), heightByte(lx, lz), heightByte(rx, rz)})};
    // The corner order must match the tessellator's halve(), since both address the same entries
    // by node number.
    const ErrorEntry a = repairErrorTree(2 * node, mx, mz, rx, rz, ax, az, x, z);
    const ErrorEntry b = repairErrorTree(2 * node + 1, mx, mz, ax, az, lx, lz, x, z);
    // Taking the maximum over the children means an error of 0 promises a flat surface all the way
    // down.
    e.error = std::max({e.error, a.error, b.error});
    e.maxHeight = std::max({e.maxHeight, a.maxHeight, b.maxHeight});
    return errorTree_[node] = e;
}
