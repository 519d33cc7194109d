/*
 * Turns lists of st pairs, triangles and frames into the bytes of an MD2 file and parses such a
 * file back into the same lists. On the way out, the header's counts and offsets are derived from
 * the lists, so a test changes a list and writes again. From the lists it also works out which
 * vertices a model shows and where they lie, giving a test expected values that owe nothing to the
 * reader being tested.
 */
#pragma once
// MD2 files for tests: written from parts, and read back into the same
// parts (apart from the reader under test), with the vertices a model shows
// computed from them.
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

struct Md2File {
    struct Frame {
        float scale[3] = {1, 1, 1}, translate[3] = {0, 0, 0};
        std::vector<std::array<uint8_t, 4>> vertices;  // x, y, z, normal index
    };
    // The bytes go out low byte first, so a file with this value starts 49 44 50 32, "IDP2" in
    // ASCII.
    int32_t identifier = 0x32504449, version = 8;
    int32_t skinWidth = 64, skinHeight = 32;
    std::vector<std::array<int16_t, 2>> st;
    std::vector<std::array<uint16_t, 6>> triangles;  // three vertex, then three st indices
    std::vector<Frame> frames;
    // Written in place of the counts when set.
    int32_t xyzCountOverride = -1;

    // The first frame speaks for the rest: frames of another length would break the fixed frame
    // stride that bytes() announces and read() steps by.
    int xyzCount() const { return frames.empty() ? 0 : static_cast<int>(frames[0].vertices.size()); }

    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out;
        auto i32 = [&](int32_t v) {
            for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b)));
        };
        auto f32 = [&](float f) {
            int32_t v;
            std::memcpy(&v, &f, 4);
            i32(v);
        };
        auto u16 = [&](uint16_t v) { out.insert(out.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}); };
        // An override changes the header's count alone; the frame size and the vertices written
        // still follow xyzCount(), so a test can make the two disagree.
        const int32_t xyz = xyzCountOverride >= 0 ? xyzCountOverride : xyzCount();
        // The header is 17 numbers of 4 bytes, hence 68. With 3 st pairs, 1 triangle and 1 frame
        // of 3 vertices, the triangles start at 80, the frames at 92, a frame takes 40 + 12 = 52
        // bytes and the file ends at 144.
        const int32_t stAt = 68, trianglesAt = stAt + 4 * static_cast<int32_t>(st.size());
        const int32_t framesAt = trianglesAt + 12 * static_cast<int32_t>(triangles.size());
        const int32_t frameSize = 40 + 4 * xyzCount();
        const int32_t end = framesAt + frameSize * static_cast<int32_t>(frames.size());
        for (int32_t v : {identifier, version, skinWidth, skinHeight, frameSize, 0, xyz, int32_t(st.size()),
                          int32_t(triangles.size()), 0, int32_t(frames.size()), stAt, stAt, trianglesAt, framesAt,
                          end, end})
            i32(v);
        for (const auto& p : st) u16(p[0]), u16(p[1]);
        for (const auto& t : triangles)
            for (uint16_t i : t) u16(i);
        for (const Frame& f : frames) {
            for (float v : f.scale) f32(v);
            for (float v : f.translate) f32(v);
            // Fills the 16-byte frame name, which completes the 40 bytes ahead of the vertices;
            // read() skips it.
            out.insert(out.end(), 16, 'f');
            for (const auto& v : f.vertices) out.insert(out.end(), v.begin(), v.end());
        }
        return out;
    }

    void save(const std::string& path) const { writeBytes(path, bytes()); }

    static void writeBytes(const std::string& path, const std::vector<uint8_t>& b) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    }

    // The parts of a well-formed file.
    static Md2File read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A missing file gives an empty vector, and a short one ends early; the at() calls below
        // then throw std::out_of_range instead of reading past the end.
        const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto i32 = [&](size_t at) {
            uint32_t v = 0;
            for (int n = 3; n >= 0; --n) v = v << 8 | b.at(at + n);
            return static_cast<int32_t>(v);
        };
        auto f32 = [&](size_t at) {
            const int32_t v = i32(at);
            float f;
            std::memcpy(&f, &v, 4);
            return f;
        };
        auto u16 = [&](size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); };
        Md2File f;
        f.identifier = i32(0), f.version = i32(4), f.skinWidth = i32(8), f.skinHeight = i32(12);
        const int xyz = i32(24), stCount = i32(28), triangleCount = i32(32), frameCount = i32(40);
        for (int n = 0; n < stCount; ++n) {
            const size_t at = i32(48) + 4 * n;
            f.st.push_back({static_cast<int16_t>(u16(at)), static_cast<int16_t>(u16(at + 2))});
        }
        for (int n = 0; n < triangleCount; ++n) {
            std::array<uint16_t, 6> t;
            for (int c = 0; c < 6; ++c) t[c] = u16(i32(52) + 12 * n + 2 * c);
            f.triangles.push_back(t);
        }
        for (int n = 0; n < frameCount; ++n) {
            const size_t at = i32(56) + static_cast<size_t>(n) * (40 + 4 * xyz);
            Frame fr;
            for (int a = 0; a < 3; ++a) fr.scale[a] = f32(at + 4 * a), fr.translate[a] = f32(at + 12 + 4 * a);
            for (int v = 0; v < xyz; ++v)
                fr.vertices.push_back({b.at(at + 40 + 4 * v), b.at(at + 41 + 4 * v), b.at(at + 42 + 4 * v),
                                       b.at(at + 43 + 4 * v)});
            f.frames.push_back(fr);
        }
        return f;
    }

    // The (vertex, st) pair of each vertex a model shows, in the order the
    // triangles first name them; triangles with an index out of range are
    // left out.
    std::vector<std::pair<int, int>> shownVertices() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& t : triangles) {
            bool inRange = true;
            for (int c = 0; c < 3; ++c) inRange = inRange && t[c] < xyzCount() && t[3 + c] < st.size();
            if (!inRange) continue;
            for (int c = 0; c < 3; ++c) {
                const std::pair<int, int> pair(t[c], t[3 + c]);
                // A vertex counts again when it comes with another st index. Triangles {0,1,2,
                // 0,1,2} and {0,2,3, 1,2,3} give (0,0), (1,1), (2,2), (0,1), (3,3): vertex 0
                // twice, vertex 2 once.
                bool seen = false;
                for (const auto& p : out) seen = seen || p == pair;
                if (!seen) out.push_back(pair);
            }
        }
        return out;
    }

    // Vertex `xyz` of frame `f` in engine axes: the file's (x, y, z) is the
    // engine's (y, z, x).
    std::array<float, 3> position(int f, int xyz) const {
        // Neither index is checked, so both must be in range. Bytes (10, 20, 30) with scale 0.5
        // and translation (1, 2, 3) become (6, 12, 18), returned as (12, 18, 6).
        const Frame& fr = frames[f];
        float p[3];
        for (int a = 0; a < 3; ++a) p[a] = fr.vertices[xyz][a] * fr.scale[a] + fr.translate[a];
        return {p[1], p[2], p[0]};
    }
};
