#pragma once
// One drawable piece of a mesh: vertices, triangles over them and the brush
// they are drawn with. Its device mesh is refreshed lazily, from the first
// vertex changed since the last upload. Vertex and triangle numbers given to
// the editing operations are checked: one outside the surface is ignored.
// Triangles may name vertices that do not exist (yet); everything that reads
// triangles skips those.
#include <cstdint>
#include <vector>

#include "runtime/engine3d/brush/brush.h"
#include "runtime/engine3d/geom/geom.h"

class gxGraphics;
class gxMesh;
struct MeshData;

struct SurfaceVertex {
    // The first five fields are the 44-byte vertex of a device mesh.
    geom::Vector position;
    geom::Vector normal;
    uint32_t color = 0xFFFFFFFF;
    float tex[2][2] = {{0, 0}, {0, 0}};  // texture coordinate sets 0 and 1: u, v
    uint8_t bones[4] = {255, 255, 255, 255};  // by decreasing weight; 255 ends the list
    float weights[4] = {0, 0, 0, 0};
};

struct SurfaceTriangle {
    uint16_t v[3] = {0, 0, 0};
};

// A bone's transform for skinning and the matrix that carries normals.
struct BoneMatrix {
    geom::Transform transform;
    geom::Matrix normal;
};

// The vertex carried by its bones (entry 0, the mesh itself, for a vertex
// without a bone or with a bone number outside the list).
SurfaceVertex skinVertex(const SurfaceVertex& v, const std::vector<BoneMatrix>& bones);

class Surface {
public:
    static constexpr int kMaxVertices = 65536;

    explicit Surface(MeshData* owner);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // The surface that a handle names, or null when it names none.
    static Surface* fromHandle(uint32_t handle);

    MeshData* getOwner() const { return owner_; }
    void setBrush(const Brush& brush);
    const Brush& getBrush() const { return brush_; }

    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int triangleCount() const { return static_cast<int>(triangles_.size()); }
    bool hasVertex(int index) const { return index >= 0 && index < vertexCount(); }
    bool hasTriangle(int index) const { return index >= 0 && index < triangleCount(); }
    const SurfaceVertex& vertex(int index) const { return vertices_[index]; }
    const SurfaceTriangle& triangle(int index) const { return triangles_[index]; }
    // Whether all three corners of the triangle are vertices of the surface.
    bool isWhole(const SurfaceTriangle& t) const;
    const std::vector<SurfaceVertex>& vertices() const { return vertices_; }
    const std::vector<SurfaceTriangle>& triangles() const { return triangles_; }

    // Each of these raises the owner's geometry counter.
    void clear(bool vertices, bool triangles);
    int addVertex(const SurfaceVertex& v);
    int addTriangle(int v0, int v1, int v2);  // each index cut to 16 bits
    void setPosition(int index, const geom::Vector& p);

    // Appearance of one vertex: the device mesh is refreshed, nothing else.
    void setNormal(int index, const geom::Vector& n);
    void setColor(int index, uint32_t argb);
    // Each channel x 255, rounded down and clamped; alpha 255.
    void setColor(int index, const float rgb[3]);
    void getColor(int index, float rgb[3]) const;
    void setTexCoords(int index, int set, float u, float v);

    // For whole-mesh edits (flip, transform): the lists to rewrite in place,
    // after which changedAll() marks everything for upload.
    std::vector<SurfaceVertex>& editVertices() { return vertices_; }
    std::vector<SurfaceTriangle>& editTriangles() { return triangles_; }
    void changedAll();
    // Marks every vertex for upload without touching the geometry counter.
    void uploadAll() { vertsUploaded_ = trisUploaded_ = 0; }

    // Smooth normals: vertices at one position (within 0.000001) share the
    // normalised sum of the face normals around it. A vertex that no
    // triangle touches gets a zero normal.
    void updateNormals();

    // The device mesh brought up to date; null for an empty surface never uploaded.
    gxMesh* getMesh(gxGraphics* graphics);
    // The device mesh filled with the vertices carried by the bones; entry 0
    // is the mesh itself.
    gxMesh* skin(gxGraphics* graphics, const std::vector<BoneMatrix>& bones);

    int verticesUploaded() const { return vertsUploaded_; }
    int vertexCapacity() const { return vertexCapacity_; }
    int triangleCapacity() const { return triangleCapacity_; }

private:
    void geometryChanged();
    void vertexChanged(int index);
    bool remakeMesh(gxGraphics* graphics, int vertices, int triangles);

    Brush brush_;
    gxMesh* mesh_ = nullptr;
    gxGraphics* meshGraphics_ = nullptr;
    std::vector<SurfaceVertex> vertices_;
    std::vector<SurfaceTriangle> triangles_;
    int vertexCapacity_ = 0, triangleCapacity_ = 0;
    int vertsUploaded_ = 0, trisUploaded_ = 0;
    MeshData* owner_;
};
