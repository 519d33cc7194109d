#pragma once
// The records of a level file (identifier "IBSP", version 46) that a level is
// built from, read through the reader toolkit. Everything a record points at
// is checked here, so the builder can follow the indices without looking:
// a node naming a plane, node or leaf outside its lump, or a child numbered
// at or before its parent, fails the read (the tree is then finite and has
// no shared nodes); a leaf whose face list leaves its lump lists nothing; a
// face whose texture, vertices or mesh vertices leave their lumps, or a
// patch of even or oversized dimensions, is dropped (type 0), as are
// faces of other kinds (billboards); a lightmap
// index outside the lightmap lump becomes -1; visibility data that is
// absent or shorter than its header says is dropped, which makes every
// cluster visible.
#include <cstdint>
#include <string>
#include <vector>

class BspFile {
public:
    static constexpr int kLightmapSide = 128;
    static constexpr int kLightmapBytes = kLightmapSide * kLightmapSide * 3;
    // A face's vertices are numbered by 16-bit indices: faces with more mesh
    // vertices, and patches that tessellate into more than this many
    // ((2w - 1) x (2h - 1)), are dropped.
    static constexpr int kMaxFaceVertices = 65535;

    enum FaceType { kNone = 0, kPolygon = 1, kPatch = 2, kMesh = 3 };

    struct Texture {
        std::string name;
        int flags = 0, contents = 0;
    };
    struct Plane {
        float normal[3];
        float distance;
    };
    struct Node {
        int plane;
        int child[2];  // >= 0 a node, else -1 - a leaf
        int mins[3], maxs[3];
    };
    struct Leaf {
        int cluster;
        int mins[3], maxs[3];
        int firstFace, faceCount;  // into the leaf faces
    };
    struct Vertex {
        float position[3];
        float texture[2];
        float lightmap[2];
        float normal[3];
        uint8_t color[4];
    };
    struct Face {
        int texture, type, firstVertex, vertexCount, firstMeshVertex, meshVertexCount, lightmap;
        int patchWidth, patchHeight;
    };

    // False for a file that is not a level of this version or is malformed.
    bool read(const std::vector<uint8_t>& bytes);

    std::vector<Texture> textures;
    std::vector<Plane> planes;
    std::vector<Node> nodes;
    std::vector<Leaf> leaves;
    std::vector<int> leafFaces;  // face numbers; those outside the faces are -1
    std::vector<Vertex> vertices;
    std::vector<int> meshVertices;
    std::vector<Face> faces;
    std::vector<uint8_t> lightmaps;  // lightmapCount() blocks of 128 x 128 RGB
    int lightmapCount() const { return static_cast<int>(lightmaps.size() / kLightmapBytes); }
    int clusterCount = 0, rowBytes = 0;
    std::vector<uint8_t> visibility;  // empty: every cluster sees every other

private:
    void checkFaces();
};
