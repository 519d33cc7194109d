/*
 * Stores vertices and indices in vectors sized once at construction and draws checked ranges of
 * them. Locking only sets a flag that opens access to the vertices, and no data is moved.
 */
#include "runtime/platform/graphics/gxmesh.h"

#include <algorithm>

#include "hostlayer/d3d/device.h"

gxMesh::gxMesh(gxGraphics* graphics, int maxVertices, int maxTriangles)
    : graphics_(graphics),
      maxVertices_(maxVertices),
      maxTriangles_(maxTriangles),
      vertices_(static_cast<size_t>(maxVertices) * kVertexBytes),
      indices_(static_cast<size_t>(maxTriangles) * 3) {}

void gxMesh::lock(bool) {
    locked_ = true;
}

void gxMesh::unlock() {
    locked_ = false;
}

bool gxMesh::render(host::d3d::Device& device, int firstVertex, int vertexCount, int firstTriangle,
                    int triangleCount) {
    unlock();
    if (firstVertex < 0 || vertexCount < 0 || firstTriangle < 0 || triangleCount < 0) return false;
    // Subtracting avoids the overflow that first plus count could cause. With 100 vertices and a
    // first of 90, a count of 11 exceeds 10 and is refused.
    if (vertexCount > maxVertices_ - firstVertex || triangleCount > maxTriangles_ - firstTriangle) return false;
    if (!triangleCount) return true;
    const uint16_t* first = indices_.data() + static_cast<size_t>(firstTriangle) * 3;
    const uint16_t* last = first + static_cast<size_t>(triangleCount) * 3;
    // Indices count from firstVertex, so the limit is vertexCount. The range is not empty here, as
    // max_element needs.
    if (*std::max_element(first, last) >= vertexCount) return false;
    device.drawIndexed(reinterpret_cast<const host::d3d::Vertex*>(vertices_.data()), firstVertex, vertexCount, first,
                       triangleCount * 3);
    return true;
}

void gxMesh::backup() {
    unlock();
}

void gxMesh::restore() {}
