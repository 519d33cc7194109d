// Renders one scene of 200 lit, textured meshes (every fifth translucent)
// at 640 x 480 through the engine's world render on the OpenGL device, and
// the same scene through Irrlicht's OpenGL driver on the same Mesa and
// through its software renderer (Burning's Video). Every side reads each
// frame back into memory. Rounds alternate our side and each anchor; it
// prints frames per second of each, the ratio (ours / anchor) as min, median
// and max over rounds, and the time per frame the engine spends on its own
// (culling, queues, state and uploads) measured on a device that draws
// nothing. Irrlicht opens X windows: run it with a display (Xvfb will do).
//
//   world_render_bench [frames per round, default 20] [rounds, default 5]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/alternating_rounds.h"
#include "bench/irrlicht_anchor.h"
#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/d3d/idle_device.h"
#include "runtime/engine3d/entity/camera.h"
#include "runtime/engine3d/entity/light.h"
#include "runtime/engine3d/korvo3d_module.h"
#include "runtime/engine3d/mesh/mesh_model.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/texture/texture.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/gxscene.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kColumns = 20, kRows = 10, kTexture = 64;

// The scene both sides build: where each mesh stands and what it is.
struct Placement {
    float x, y, z;
    bool cube, translucent;
};

std::vector<Placement> layout() {
    std::vector<Placement> out;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const int n = r * kColumns + c;
            out.push_back({(c - kColumns / 2 + 0.5f) * 2.5f, (r % 2) * 1.5f, r * 2.5f, (n & 1) != 0, n % 5 == 0});
        }
    return out;
}

uint32_t checker(int x, int y) {
    return ((x / 8 + y / 8) & 1) ? 0xFFE0A040u : 0xFF4060C0u;
}

const float kEye[3] = {0, 9, -16};
const float kEyePitch = 28;  // degrees, nose down
constexpr float kSunPitch = 45, kSunYaw = 30;
constexpr int kSpinPerFrame = 2;  // degrees each mesh turns about y per frame

// Our side: the engine's entities, drawn by the world render.
class EngineSide {
public:
    EngineSide() {
        surface_ = std::shared_ptr<host::Surface>(host::Surface::create(kWidth, kHeight, host::PixelLayout::x8r8g8b8()));
        graphics_ = std::make_unique<gxGraphics>(nullptr, surface_, surface_);
        korvo3d_open(graphics_.get());
        texture_ = Texture(kTexture, kTexture, 1 | 8, 1);
        gxCanvas* canvas = texture_.getCanvas(0);
        canvas->lock();
        for (int y = 0; y < kTexture; ++y)
            for (int x = 0; x < kTexture; ++x) canvas->setPixelFast(x, y, checker(x, y));
        canvas->unlock();
        canvas->damage({0, 0, kTexture, kTexture});
        for (const Placement& p : layout()) {
            MeshModel* m = p.cube ? MeshModel::createCube(Brush()) : MeshModel::createSphere(Brush(), 12);
            m->setTexture(0, texture_, 0);
            if (p.translucent) m->setAlpha(0.5f);
            m->setLocalPosition({p.x, p.y, p.z});
            models_.push_back(m);
        }
        camera_ = new Camera({0, 0, kWidth, kHeight});
        camera_->setRange(1, 200);
        camera_->setLocalPosition({kEye[0], kEye[1], kEye[2]});
        camera_->setLocalRotation(geom::rotationQuat(kEyePitch * geom::kDegToRad, 0, 0));
        Light* sun = new Light(k3d.scene, 1);
        sun->setLocalRotation(geom::rotationQuat(kSunPitch * geom::kDegToRad, kSunYaw * geom::kDegToRad, 0));
        const float ambient[3] = {0.3f, 0.3f, 0.3f};
        k3d.scene->setAmbient(ambient);
    }
    ~EngineSide() { korvo3d_close(); }

    void frame() {
        ++frame_;
        const geom::Quat spin = geom::rotationQuat(0, frame_ * kSpinPerFrame * geom::kDegToRad, 0);
        for (MeshModel* m : models_) m->setLocalRotation(spin);
        k3d.world->render(k3d.scene, k3d.graphics, 1);
    }
    int trianglesDrawn() const { return k3d.scene->getTrianglesDrawn(); }

private:
    std::shared_ptr<host::Surface> surface_;
    std::unique_ptr<gxGraphics> graphics_;
    Texture texture_;
    std::vector<MeshModel*> models_;
    Camera* camera_ = nullptr;
    int frame_ = 0;
};

IrrlichtAnchor::Scene anchorScene() {
    IrrlichtAnchor::Scene scene;
    scene.width = kWidth;
    scene.height = kHeight;
    scene.textureSide = kTexture;
    scene.texel = checker;
    for (const Placement& p : layout()) scene.meshes.push_back({p.x, p.y, p.z, p.cube, p.translucent});
    for (int n = 0; n < 3; ++n) scene.eye[n] = kEye[n];
    scene.eyePitch = kEyePitch;
    scene.sunPitch = kSunPitch;
    scene.sunYaw = kSunYaw;
    scene.spinPerFrame = kSpinPerFrame;
    return scene;
}

template <typename Side>
double framesPerSecond(Side& side, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < frames; ++n) side.frame();
    return frames / bench::secondsSince(start);
}

void compare(const char* name, EngineSide& ours, int frames, int rounds, IrrlichtAnchor::Driver driver) {
    IrrlichtAnchor anchor(driver, anchorScene());
    if (!anchor.ok()) {
        std::printf("%s: no device (a display is needed)\n", name);
        return;
    }
    double oursFps = 0, anchorFps = 0;
    const bench::RatioSpread spread = bench::alternate(
        rounds, [&] { return oursFps = framesPerSecond(ours, frames); },
        [&] { return anchorFps = framesPerSecond(anchor, frames); });
    std::printf("engine %.1f fps, %s %.1f fps (last round), %d triangles drawn per frame\n", oursFps, name,
                anchorFps, anchor.trianglesDrawn());
    char what[96];
    std::snprintf(what, sizeof what, "world render / %s", name);
    bench::print(what, spread, 1.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 20;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    {
        EngineSide ours;
        ours.frame();
        const int before = ours.trianglesDrawn();
        ours.frame();
        std::printf("scene: %d meshes, %d triangles drawn per frame, %d x %d\n", kColumns * kRows,
                    ours.trianglesDrawn() - before, kWidth, kHeight);
        compare("Irrlicht OpenGL", ours, frames, rounds, IrrlichtAnchor::kOpenGL);
        compare("Irrlicht Burning's Video", ours, frames, rounds, IrrlichtAnchor::kBurningsVideo);
    }
    // The engine alone, on a device that draws nothing.
    host::d3d::setDeviceMaker(
        [](const std::shared_ptr<host::Surface>&) { return std::make_unique<host::d3d::IdleDevice>(); });
    {
        EngineSide idle;
        idle.frame();
        const int count = frames * rounds;
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < count; ++n) idle.frame();
        std::printf("engine alone (culling, queues, state, uploads): %.3f ms per frame\n",
                    1000 * bench::secondsSince(start) / count);
    }
    host::d3d::setDeviceMaker(nullptr);
    return 0;
}
