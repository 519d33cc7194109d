#pragma once
// Writes level files (identifier "IBSP") for tests and fuzz seeds: the
// records are kept in lists that a test may change before writing, and
// tinyLevel() makes a small level that shows the kinds of faces.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

struct BspWriter {
    struct Texture {
        std::string name;
        int32_t flags, contents;
    };
    struct Plane {
        float normal[3], distance;
    };
    struct Node {
        int32_t plane, child[2], mins[3], maxs[3];
    };
    struct Leaf {
        int32_t cluster, area, mins[3], maxs[3], firstFace, faceCount, firstBrush, brushCount;
    };
    struct Vertex {
        float position[3], texture[2], lightmap[2], normal[3];
        uint8_t color[4];
    };
    struct Face {
        int32_t texture, effect, type, firstVertex, vertexCount, firstMeshVertex, meshVertexCount, lightmap;
        int32_t lightmapRest[2 + 2 + 3 + 6 + 3];
        int32_t patchWidth, patchHeight;
    };

    char magic[4] = {'I', 'B', 'S', 'P'};
    int32_t version = 46;
    std::vector<Texture> textures;
    std::vector<Plane> planes;
    std::vector<Node> nodes;
    std::vector<Leaf> leaves;
    std::vector<int32_t> leafFaces;
    std::vector<Vertex> vertices;
    std::vector<int32_t> meshVertices;
    std::vector<Face> faces;
    std::vector<uint8_t> lightmaps;   // 49,152 bytes each
    std::vector<uint8_t> visibility;  // the whole lump: count, row bytes, bits
    // Where each lump starts and how long it is, after bytes().
    int32_t lumpOffset[17] = {}, lumpLength[17] = {};

    std::vector<uint8_t> bytes() {
        std::vector<uint8_t> out(144);
        auto lump = [&](int n, const void* data, size_t size) {
            lumpOffset[n] = size ? static_cast<int32_t>(out.size()) : 0;
            lumpLength[n] = static_cast<int32_t>(size);
            const auto* p = static_cast<const uint8_t*>(data);
            out.insert(out.end(), p, p + size);
        };
        std::vector<uint8_t> textureBytes;
        for (const Texture& t : textures) {
            char name[64] = {};
            std::memcpy(name, t.name.data(), std::min<size_t>(t.name.size(), 63));
            const auto* p = reinterpret_cast<const uint8_t*>(name);
            textureBytes.insert(textureBytes.end(), p, p + 64);
            const int32_t rest[2] = {t.flags, t.contents};
            p = reinterpret_cast<const uint8_t*>(rest);
            textureBytes.insert(textureBytes.end(), p, p + 8);
        }
        lump(1, textureBytes.data(), textureBytes.size());
        lump(2, planes.data(), planes.size() * sizeof(Plane));
        lump(3, nodes.data(), nodes.size() * sizeof(Node));
        lump(4, leaves.data(), leaves.size() * sizeof(Leaf));
        lump(5, leafFaces.data(), leafFaces.size() * 4);
        lump(10, vertices.data(), vertices.size() * sizeof(Vertex));
        lump(11, meshVertices.data(), meshVertices.size() * 4);
        lump(13, faces.data(), faces.size() * sizeof(Face));
        lump(14, lightmaps.data(), lightmaps.size());
        lump(16, visibility.data(), visibility.size());
        std::memcpy(out.data(), magic, 4);
        std::memcpy(out.data() + 4, &version, 4);
        for (int n = 0; n < 17; ++n) {
            std::memcpy(out.data() + 8 + 8 * n, &lumpOffset[n], 4);
            std::memcpy(out.data() + 12 + 8 * n, &lumpLength[n], 4);
        }
        return out;
    }
    void save(const std::string& path) {
        const std::vector<uint8_t> b = bytes();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    }

    // Appends a flat quad (two triangles) at height z over [x0, x1] x [y0, y1]
    // facing up, in file axes; answers its face number.
    int quad(int texture, int lightmap, float x0, float y0, float x1, float y1, float z) {
        const int first = static_cast<int>(vertices.size());
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (const auto& c : corners)
            vertices.push_back({{c[0], c[1], z}, {c[0] / 64, c[1] / 64}, {(c[0] - x0) / (x1 - x0), (c[1] - y0) / (y1 - y0)},
                                {0, 0, 1}, {200, 200, 200, 255}});
        const int firstMesh = static_cast<int>(meshVertices.size());
        // Clockwise seen from above, as the format's front faces are.
        for (int m : {0, 2, 1, 0, 3, 2}) meshVertices.push_back(m);
        faces.push_back({texture, -1, 1, first, 4, firstMesh, 6, lightmap, {}, 0, 0});
        return static_cast<int>(faces.size()) - 1;
    }
    // Appends a patch of w x h control points at z = height(i, j) over a
    // grid from (x0, y0) with the given spacing.
    template <typename Height>
    int patch(int texture, int w, int h, float x0, float y0, float spacing, Height height) {
        const int first = static_cast<int>(vertices.size());
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                vertices.push_back({{x0 + i * spacing, y0 + j * spacing, height(i, j)},
                                    {float(i), float(j)},
                                    {float(i) / (w - 1), float(j) / (h - 1)},
                                    {0, 0, 1},
                                    {100, 100, 100, 255}});
        faces.push_back({texture, -1, 2, first, w * h, 0, 0, -1, {}, w, h});
        return static_cast<int>(faces.size()) - 1;
    }
};

// A level of one room (cluster 0) over x, y in [-400, 400] and z in
// [-100, 400] of the file's axes, above a solid leaf without a cluster:
//   face 0  a floor quad at z = 0 over [-100, 100]^2 (texture "floor", lightmap 0)
//   face 1  a water quad at z = 50 over the floor (contents without the solid bit)
//   face 2  a sky quad at z = 200 over the floor (flags 0x4)
//   face 3  a 3 x 3 patch over [200, 300] x [-50, 50] whose middle control point is 40 high
// One lightmap of texels (64, 128, 255), and visibility bits in which the
// cluster sees itself.
inline BspWriter tinyLevel() {
    BspWriter w;
    w.textures = {{"floor", 0, 1}, {"water", 0, 0x20}, {"sky", 0x4, 1}};
    w.planes = {{{0, 0, 1}, -100}};
    w.nodes = {{0, {-1, -2}, {-400, -400, -100}, {400, 400, 400}}};
    w.leaves = {{0, 0, {-400, -400, -100}, {400, 400, 400}, 0, 4, 0, 0},
                {-1, 0, {-400, -400, -100}, {400, 400, -100}, 0, 0, 0, 0}};
    w.leafFaces = {0, 1, 2, 3};
    w.quad(0, 0, -100, -100, 100, 100, 0);
    w.quad(1, -1, -100, -100, 100, 100, 50);
    w.quad(2, -1, -100, -100, 100, 100, 200);
    w.patch(0, 3, 3, 200, -50, 50, [](int i, int j) { return i == 1 && j == 1 ? 40.0f : 0.0f; });
    for (int n = 0; n < 128 * 128; ++n) w.lightmaps.insert(w.lightmaps.end(), {64, 128, 255});
    w.visibility = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return w;
}
