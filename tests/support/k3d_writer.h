#pragma once
// Writes K3D model files for tests and fuzz seeds.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

// Builds a K3D file: chunks nest through begin and end, which patches the
// length of the chunk it closes.
class K3DWriter {
public:
    K3DWriter& text(const std::string& s) {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        bytes_.push_back(0);
        return *this;
    }
    K3DWriter& i32(int32_t v) { return raw(&v, 4); }
    K3DWriter& f32(float v) { return raw(&v, 4); }
    K3DWriter& floats(std::initializer_list<float> vs) {
        for (float v : vs) f32(v);
        return *this;
    }
    K3DWriter& begin(const char* tag) {
        raw(tag, 4);
        open_.push_back(bytes_.size());
        return i32(0);
    }
    K3DWriter& end() {
        const size_t at = open_.back();
        open_.pop_back();
        const int32_t length = static_cast<int32_t>(bytes_.size() - at - 4);
        std::memcpy(&bytes_[at], &length, 4);
        return *this;
    }
    // A node header at the origin, unscaled and unturned.
    K3DWriter& node(const std::string& name) {
        return begin("NODE").text(name).floats({0, 0, 0, 1, 1, 1, 1, 0, 0, 0});
    }
    void save(const std::string& path) const {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
    }
    std::vector<uint8_t>& bytes() { return bytes_; }

private:
    K3DWriter& raw(const void* p, size_t n) {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
        return *this;
    }
    std::vector<uint8_t> bytes_;
    std::vector<size_t> open_;
};

// A small skinned model: a triangle "Body" whose vertex 1 follows "Bone"
// and vertex 2 lies halfway between "Bone" and "Bone2"; Bone rises 4 over
// the 10 frames of the animation. Brush 2 names texture 0 ("skin.bmp").
inline void writeSkinnedK3D(K3DWriter& w) {
    w.begin("KR3D").i32(1);
    w.begin("TEXS").text("skin.bmp").i32(1).i32(2).floats({0, 0, 1, 1, 0}).end();
    w.begin("BRUS").i32(2);
    w.text("textured").floats({1, 0, 0, 1, 0}).i32(1).i32(0).i32(0).i32(-1);
    w.text("plain").floats({0, 0, 1, 1, 0}).i32(0).i32(0).i32(-1).i32(-1);
    w.end();
    // Ten texture ids: the two past the eighth layer are read and dropped.
    w.begin("BRUS").i32(10);
    w.text("wide").floats({0.5f, 0.25f, 1, 0.5f, 0}).i32(1).i32(0);
    for (int n = 0; n < 10; ++n) w.i32(n == 0 ? 0 : n >= 8 ? 7 : -1);
    w.end();
    w.node("Body");
    w.begin("MESH").i32(-1);
    // Colour and two sets of six coordinates: four floats of each are dropped.
    w.begin("VRTS").i32(2).i32(2).i32(6);
    const float corners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int v = 0; v < 3; ++v) {
        w.floats({corners[v][0], corners[v][1], corners[v][2]});
        w.floats({1.5f, 0.5f, -1, 1});
        w.floats({0.25f * v, 0.5f, 9, 9, 9, 9, 0.75f, 0.125f * v, 9, 9, 9, 9});
    }
    w.end();
    w.begin("TRIS").i32(2).i32(0).i32(1).i32(2).end();
    w.end();  // MESH
    w.begin("ANIM").i32(0).i32(10).f32(30).end();
    w.node("Bone");
    w.begin("BONE").i32(1).f32(1).i32(2).f32(0.5f).end();
    w.begin("KEYS").i32(1).i32(0).floats({0, 0, 0}).i32(10).floats({0, 9, 0}).end();
    w.begin("KEYS").i32(1).i32(10).floats({0, 4, 0}).end();  // replaces frame 10
    w.end();
    w.node("Bone2").begin("BONE").i32(2).f32(0.5f).end().end();
    w.end();  // Body
    w.end();  // KR3D
}
