#pragma once
// The height field of a terrain: a square grid of power-of-two side whose
// points hold heights 0 to 1 (bytes over 255), spanning x and z from 0 to
// the side in its own space. Coordinates are taken modulo the side, so the
// far edges read the near ones.
//
// Over the grid lies a binary tree of right isosceles triangles: the roots
// are nodes 2 and 3 (the two halves of the square), the children of node n
// are 2n and 2n + 1, and the nodes below the node count (twice the cell
// count) keep an entry of the error tree: how far the finer surface strays
// from the triangle (in height bytes) and the highest point under it. The
// finer nodes are the finest triangles, the legs of one cell. The tree
// drives the view-dependent tessellation of every frame and bounds picks
// and sweeps.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/engine3d/collision/collision_hit.h"
#include "runtime/engine3d/geom/geom.h"

class gxGraphics;
class gxMesh;
class Model;
class ViewFrustum;
struct RenderContext;

class TerrainGrid {
public:
    // The largest side, 4096: its heights and error tree take 80 MB.
    static constexpr int kMaxShift = 12;
    // A frame's vertex count stays within the device's 16-bit indices: the
    // budget leaves room for the splits that one split forces.
    static constexpr int kMaxDetail = 65536 - 256;
    static constexpr int kDefaultDetail = 2000;

    // log2 of a side that is a power of two from 1 to 1 << kMaxShift, else -1.
    static int shiftOf(int side);

    // A flat grid at height 0; the mesh is made on `graphics` (none when
    // null: the grid then draws nothing, but still tessellates and collides).
    TerrainGrid(gxGraphics* graphics, int shift);
    ~TerrainGrid();
    TerrainGrid(const TerrainGrid&) = delete;
    TerrainGrid& operator=(const TerrainGrid&) = delete;

    int getSize() const { return size_; }
    int getShift() const { return shift_; }
    float getHeight(int x, int z) const { return heightByte(x, z) / 255.0f; }
    uint8_t heightByte(int x, int z) const { return heights_[index(x, z)]; }
    // Stores the low 8 bits of the truncated height * 255. A realtime change
    // repairs the error tree along the triangles over the point at once;
    // otherwise the tree is rebuilt before the next frame or collision.
    void setHeight(int x, int z, float height, bool realtime);
    // The heights of an image whose side is the grid's: pixel (x, y), top
    // row first, sets grid point (x, side - 1 - y) to the largest of its
    // red, green and blue bytes. `pixelAt(x, y)` gives 0xAARRGGBB.
    template <typename PixelAt>
    void setHeightsFromImage(PixelAt pixelAt) {
        const int side = size_;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const uint32_t argb = pixelAt(x, y);
                const uint32_t value = std::max({argb >> 16 & 0xff, argb >> 8 & 0xff, argb & 0xff});
                setHeight(x, side - 1 - y, value / 255.0f, false);
            }
    }

    // The triangle budget of a frame, brought into 0 to kMaxDetail, and
    // whether new vertices are blended toward the coarser surface.
    void setDetail(int detail, bool morph);
    int getDetail() const { return detail_; }
    bool getMorph() const { return morph_; }
    // Per-vertex normals of the grid instead of straight up.
    void setShading(bool on) { shading_ = on; }
    bool getShading() const { return shading_; }
    // The upward unit normal at a grid point, from its four neighbours.
    geom::Vector pointNormal(int x, int z) const;

    // Tessellates the grid for a view volume in its own space and writes the
    // frame into the mesh: the vertex and triangle counts of the frame
    // (also without a mesh, which then receives nothing).
    void writeFrame(const ViewFrustum& local, int& vertices, int& triangles);
    // Writes the frame for the camera pass and queues it with the model.
    void render(Model& model, const RenderContext& context);
    // Sweeps a sphere along the world-space ray against the surface placed by
    // `transform` (a pick ray when the radius is 0), improving the hit.
    bool collide(const geom::Ray& ray, float radius, CollisionHit& hit, const geom::Transform& transform);
    gxMesh* getDeviceMesh() const { return mesh_; }

    // The error tree, rebuilt first when heights changed without repair.
    struct ErrorEntry {
        uint8_t error = 0, maxHeight = 0;
        bool operator==(const ErrorEntry&) const = default;
    };
    const std::vector<ErrorEntry>& errorTree();
    int nodeCount() const { return nodeCount_; }
    // The entry of any node: finer than the tree, the finest triangle's own.
    ErrorEntry entryOf(int node, int ax, int az, int lx, int lz, int rx, int rz) const;

    // The most vertices and triangles a terrain frame has had in this
    // process (the 3D statistics 1 and 2).
    static int mostVertices();
    static int mostTriangles();

private:
    friend class TerrainTessellator;

    int index(int x, int z) const { return (z & mask_) << shift_ | (x & mask_); }
    void validateErrorTree();
    ErrorEntry buildErrorTree(int node, int ax, int az, int lx, int lz, int rx, int rz);
    // Rebuilds only the triangles that hold one of the grid positions of
    // the changed point (x, z), which is also (x + size, z) on the far edge.
    ErrorEntry repairErrorTree(int node, int ax, int az, int lx, int lz, int rx, int rz, int x, int z);
    void makeMesh();

    std::vector<uint8_t> heights_;
    std::vector<ErrorEntry> errorTree_;
    gxGraphics* graphics_;
    gxMesh* mesh_ = nullptr;
    int size_, shift_, mask_, nodeCount_;
    int detail_ = -1;
    int meshVertices_ = 0, meshTriangles_ = 0;
    bool morph_ = false, shading_ = false, treeValid_ = true;
};
