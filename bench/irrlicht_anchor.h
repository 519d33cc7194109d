#pragma once
// The benchmark anchor: a scene of meshes drawn by Irrlicht on one of its
// drivers, each frame read back into memory. Irrlicht's own headers stay in
// irrlicht_anchor.cpp, which builds as C++17 (they do not build as C++20).
#include <cstdint>
#include <vector>

class IrrlichtAnchor {
public:
    enum Driver { kOpenGL, kBurningsVideo };
    struct Mesh {
        float x, y, z;
        bool cube;  // else a sphere of radius 1 like the engine's of 12 segments
        bool translucent;
    };
    struct Scene {
        int width = 640, height = 480;
        int textureSide = 64;
        uint32_t (*texel)(int x, int y) = nullptr;  // ARGB
        std::vector<Mesh> meshes;
        float eye[3] = {0, 0, 0};
        float eyePitch = 0;  // degrees, nose down
        float sunPitch = 0, sunYaw = 0;
        int spinPerFrame = 0;  // degrees each mesh turns about y per frame
    };

    IrrlichtAnchor(Driver driver, const Scene& scene);
    ~IrrlichtAnchor();
    IrrlichtAnchor(const IrrlichtAnchor&) = delete;
    IrrlichtAnchor& operator=(const IrrlichtAnchor&) = delete;

    // False when no device could be made (Irrlicht's windows need a display).
    bool ok() const { return state_ != nullptr; }
    void frame();
    // In the last frame.
    int trianglesDrawn() const;

private:
    struct State;
    State* state_ = nullptr;
};
