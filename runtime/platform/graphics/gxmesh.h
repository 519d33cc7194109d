#pragma once
// A device mesh: vertices (44 bytes each) and triangles (three 16-bit indices
// each) in plain memory, which the engine fills between lock and unlock and
// the scene draws in ranges.
#include <cstdint>
#include <vector>

namespace host::d3d {
class Device;
}
class gxGraphics;

class gxMesh {
public:
    static constexpr int kVertexBytes = 44;

    gxMesh(gxGraphics* graphics, int maxVertices, int maxTriangles);
    gxMesh(const gxMesh&) = delete;
    gxMesh& operator=(const gxMesh&) = delete;

    int getMaxVertices() const { return maxVertices_; }
    int getMaxTriangles() const { return maxTriangles_; }

    // While locked, vertex i is written at lockedVertices() + 44 i. `all`
    // says the whole content is rewritten. Locking a locked mesh does nothing.
    void lock(bool all);
    void unlock();
    bool isLocked() const { return locked_; }
    uint8_t* lockedVertices() { return locked_ ? vertices_.data() : nullptr; }
    // Triangle t's indices are entries 3t, 3t + 1 and 3t + 2.
    uint16_t* indices() { return indices_.data(); }

    // Draws triangles [firstTriangle, firstTriangle + triangleCount) over
    // vertices [firstVertex, firstVertex + vertexCount), indices counting from
    // firstVertex. Unlocks first. A range outside the mesh, or an index that
    // leaves the vertex range, draws nothing and answers false.
    bool render(host::d3d::Device& device, int firstVertex, int vertexCount, int firstTriangle, int triangleCount);

    // Around a full-screen suspend: the vertices live in memory and survive,
    // so only a lock is given up.
    void backup();
    void restore();

private:
    gxGraphics* graphics_;
    int maxVertices_, maxTriangles_;
    std::vector<uint8_t> vertices_;
    std::vector<uint16_t> indices_;
    bool locked_ = false;
};
