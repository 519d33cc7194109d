#pragma once
// How model readers describe a mesh: one pool of vertices and triangles that
// each name a brush. end() sorts the triangles into one surface per brush
// (reusing a surface of an equal brush), copies into each surface only the
// vertices its triangles use and normalises bone weights. Builds nest: begin
// suspends the open build until the matching end.
#include <vector>

#include "runtime/engine3d/brush/brush.h"
#include "runtime/engine3d/mesh/surface.h"

class MeshModel;

class MeshBuilder {
public:
    static void begin();
    // Moves the build into the mesh; null discards it. Resumes the build
    // that begin suspended.
    static void end(MeshModel* mesh);

    static int vertexCount();
    static void addVertex(const SurfaceVertex& v);
    // Null for an index outside the vertices added so far.
    static SurfaceVertex* getVertex(int index);
    static void addTriangle(int v0, int v1, int v2, const Brush& brush);
    // Keeps the four heaviest (bone, weight) pairs by decreasing weight.
    static void addBone(int vertex, float weight, int bone);

private:
    struct BrushList {
        Brush brush;
        std::vector<int> corners;  // three vertex indices per triangle
    };

    void finish(MeshModel& mesh);

    // Brushes in order of their first triangle, so that the surfaces a build
    // makes come in the same order on every run.
    std::vector<BrushList> lists_;
    std::vector<SurfaceVertex> vertices_;
};
