#pragma once
// An MD2 file read once: every frame's vertices in their packed form (in
// engine axes), texture coordinates welded with the vertices, the box of
// every frame, and one device mesh that receives the interpolated vertices
// at each render. Shared by the copies of a model.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/engine3d/geom/geom.h"

class gxGraphics;
class gxMesh;

struct Md2Frame {
    geom::Vector scale, translate;
    // Four bytes per output vertex: x, y, z and the normal index.
    std::vector<uint8_t> packed;
};

class Md2Data {
public:
    // Reads the file; one that cannot be read or fails its checks leaves
    // no frames. Without graphics no mesh is made (the data still decodes).
    Md2Data(const std::string& file, gxGraphics* graphics);
    // Reads bytes already in memory.
    Md2Data(const uint8_t* bytes, size_t size, gxGraphics* graphics);
    virtual ~Md2Data();
    Md2Data(const Md2Data&) = delete;
    Md2Data& operator=(const Md2Data&) = delete;

    geom::Box bounds;
    gxMesh* mesh = nullptr;
    int frameCount = 0;
    int vertexCount = 0;
    int triangleCount = 0;
    std::vector<Md2Frame> frames;
    std::vector<std::pair<float, float>> texCoords;
    // The triangles' output indices, corners in the order 0, 2, 1.
    std::vector<uint16_t> triangles;

    // Output vertex v of frame f (both in range).
    geom::Vector position(int f, int v) const;
    const geom::Vector& normal(int f, int v) const;

    // Copies share one record; the last release deletes it.
    void retain() { ++refs_; }
    void release() {
        if (--refs_ == 0) delete this;
    }

private:
    void read(const uint8_t* bytes, size_t size);
    void makeMesh();

    gxGraphics* graphics_;
    int refs_ = 1;
};
