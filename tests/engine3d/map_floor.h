#pragma once
// The level tests' own reading of a level file, independent of the engine's:
// a floor to stand on and where players start.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "runtime/engine3d/geom/geom.h"

namespace map_floor {

// What the test reads from a map itself: the largest triangle of the
// up-facing polygons of solid, drawn textures, in engine axes ((x, y, z) of
// the file is (-y, z, x)), its middle, and the bounds of every vertex.
struct Floor {
    std::vector<geom::Vector> corners;
    geom::Vector centre;
    geom::Box bounds;
};

inline int32_t i32(const std::vector<uint8_t>& b, size_t at) {
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

inline float f32(const std::vector<uint8_t>& b, size_t at) {
    float v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

inline Floor readFloor(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Floor floor;
    if (b.size() < 144) return floor;
    auto lump = [&](int n) { return std::make_pair<size_t, size_t>(i32(b, 8 + 8 * n), i32(b, 12 + 8 * n)); };
    const auto [textures, texturesLength] = lump(1);
    const auto [vertices, verticesLength] = lump(10);
    const auto [meshVertices, meshVerticesLength] = lump(11);
    const auto [faces, facesLength] = lump(13);
    auto vertex = [&](int n) {
        const size_t at = vertices + 44 * static_cast<size_t>(n);
        return geom::Vector(-f32(b, at + 4), f32(b, at + 8), f32(b, at));
    };
    for (size_t n = 0; n < verticesLength / 44; ++n) floor.bounds.add(vertex(static_cast<int>(n)));
    float best = 0;
    for (size_t n = 0; n < facesLength / 104; ++n) {
        const size_t at = faces + 104 * n;
        const int texture = i32(b, at), type = i32(b, at + 8), first = i32(b, at + 12);
        const int firstMesh = i32(b, at + 20), meshCount = i32(b, at + 24);
        if (type != 1 || texture < 0 || static_cast<size_t>(texture) >= texturesLength / 72) continue;
        const int flags = i32(b, textures + 72 * texture + 64), contents = i32(b, textures + 72 * texture + 68);
        if (!(contents & 1) || (flags & 0x84) || f32(b, at + 92) < 0.999f) continue;  // the normal's z
        for (int t = 0; t + 2 < meshCount; t += 3) {
            std::vector<geom::Vector> corners;
            for (int k = 0; k < 3; ++k) corners.push_back(vertex(first + i32(b, meshVertices + 4 * (firstMesh + t + k))));
            const float area = (corners[1] - corners[0]).cross(corners[2] - corners[0]).length() / 2;
            if (area <= best) continue;
            best = area;
            floor.corners = corners;
        }
    }
    floor.centre = geom::Vector();
    for (const geom::Vector& c : floor.corners) floor.centre = floor.centre + c * (1.0f / floor.corners.size());
    return floor;
}

// Where a player first stands: the "origin" (file axes) and "angle" (degrees
// about the vertical, from x towards y) of the first player start in the
// entity text. The angle is also the engine's yaw.
struct Spawn {
    geom::Vector eye;  // engine axes, at eye height
    float yaw = 0;
    bool found = false;
};

inline Spawn readSpawn(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Spawn spawn;
    if (b.size() < 144) return spawn;
    const size_t at = i32(b, 8), length = i32(b, 12);
    if (at + length > b.size()) return spawn;
    const std::string text(b.begin() + at, b.begin() + at + length);
    static const std::regex entity(R"re(\{([^}]*)\})re");
    static const std::regex start(R"re("classname"\s+"info_player_(start|deathmatch)")re");
    static const std::regex origin(R"re("origin"\s+"(\S+) (\S+) (\S+)")re");
    static const std::regex angle(R"re("angle"\s+"(\S+)")re");
    for (std::sregex_iterator e(text.begin(), text.end(), entity), end; e != end; ++e) {
        const std::string body = (*e)[1];
        std::smatch m;
        if (!std::regex_search(body, start) || !std::regex_search(body, m, origin)) continue;
        const float x = std::stof(m[1]), y = std::stof(m[2]), z = std::stof(m[3]);
        spawn.eye = geom::Vector(-y, z + 26, x);
        if (std::regex_search(body, m, angle)) spawn.yaw = std::stof(m[1]);
        spawn.found = true;
        break;
    }
    return spawn;
}

}  // namespace map_floor
