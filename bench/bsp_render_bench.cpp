// Renders a level at 640 x 480 along a fixed path of 100 camera positions
// (standing on the level's floors, turning as it goes) through the engine's
// world render on the OpenGL device, and the same level through Irrlicht's
// own reader of the format and its OpenGL driver on the same Mesa. Both read
// each frame back into memory. Rounds of the whole path alternate the two
// sides; it prints frames per second, the faces and triangles each side
// draws per frame, and the ratio (ours / Irrlicht) as min, median and max.
// Irrlicht culls by an octree of its own and tessellates curved patches
// more finely; it opens an X window: run it with a display (Xvfb will do).
// The level's textures are stood in for by small checkered TGA files made
// beside a copy of it (Irrlicht leaves out the faces of textures it cannot
// find), which both sides load.
//
//   bsp_render_bench [level.bsp, default ctf_compromise of openarena-081-maps] [rounds, default 3]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/alternating_rounds.h"
#include "bench/irrlicht_level_anchor.h"
#include "hostlayer/base/files.h"
#include "hostlayer/surface/surface.h"
#include "runtime/engine3d/bsp/bsp_file.h"
#include "runtime/engine3d/bsp/bsp_model.h"
#include "runtime/engine3d/entity/camera.h"
#include "runtime/engine3d/korvo3d_module.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/texture/texture_store.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/gxscene.h"
#include "tests/support/openarena_maps.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kPathLength = 100;
constexpr float kEyeHeight = 48, kFar = 4000;

// One camera position in the file's axes, looking level at `yaw` radians
// about the vertical axis.
struct View {
    float eye[3];
    float yaw;
    void target(float out[3]) const {
        out[0] = eye[0] + std::cos(yaw);
        out[1] = eye[1] + std::sin(yaw);
        out[2] = eye[2];
    }
};

// Above the middles of up-facing polygons of solid, drawn textures, spread
// evenly over the file's faces, turning 3.6 degrees a step.
std::vector<View> pathThrough(const std::string& file) {
    std::vector<View> path;
    const auto bytes = host::readWholeFile(file);
    BspFile level;
    if (!bytes || !level.read(*bytes)) return path;
    std::vector<const BspFile::Face*> floors;
    for (const BspFile::Face& f : level.faces) {
        if (f.type != BspFile::kPolygon || f.texture < 0 || f.vertexCount < 3) continue;
        const BspFile::Texture& t = level.textures[f.texture];
        if (!(t.contents & 1) || (t.flags & 0x84)) continue;
        if (level.vertices[f.firstVertex].normal[2] > 0.999f) floors.push_back(&f);
    }
    for (int n = 0; !floors.empty() && n < kPathLength; ++n) {
        const BspFile::Face& f = *floors[n * floors.size() / kPathLength];
        View v{{0, 0, 0}, n * 3.6f * 3.14159265f / 180};
        for (int k = 0; k < f.vertexCount; ++k)
            for (int a = 0; a < 3; ++a) v.eye[a] += level.vertices[f.firstVertex + k].position[a] / f.vertexCount;
        v.eye[2] += kEyeHeight;
        path.push_back(v);
    }
    return path;
}

// A copy of the level in a new folder, with an 8 x 8 checkered TGA file for
// each texture it names; answers the folder, or "".
std::string levelWithTextures(const std::string& file) {
    char pattern[] = "/tmp/korvo-level-bench-XXXXXX";
    if (!mkdtemp(pattern)) return "";
    const std::filesystem::path folder = pattern;
    std::filesystem::copy_file(file, folder / "level.bsp");
    const auto bytes = host::readWholeFile(file);
    BspFile level;
    if (!bytes || !level.read(*bytes)) return folder.string();
    for (const BspFile::Texture& t : level.textures) {
        const std::filesystem::path tga = folder / (t.name + ".tga");
        std::filesystem::create_directories(tga.parent_path());
        uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 24, 0};
        std::ofstream out(tga, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const uint8_t grey = ((x / 2 + y / 2) & 1) ? 200 : 120;
                const uint8_t bgr[3] = {grey, grey, grey};
                out.write(reinterpret_cast<const char*>(bgr), 3);
            }
    }
    return folder.string();
}

// Our side: the level as an entity, drawn by the world render.
class EngineSide {
public:
    explicit EngineSide(const std::string& file) {
        surface_ = std::shared_ptr<host::Surface>(host::Surface::create(kWidth, kHeight, host::PixelLayout::x8r8g8b8()));
        graphics_ = std::make_unique<gxGraphics>(nullptr, surface_, surface_);
        korvo3d_open(graphics_.get());
        TextureStore::setTexturePath("./");
        level_ = new BspModel(file, 0, k3d.graphics, k3d.scene);
        TextureStore::setTexturePath("");
        camera_ = new Camera({0, 0, kWidth, kHeight});
        camera_->setRange(1, kFar);
    }
    ~EngineSide() { korvo3d_close(); }
    bool ok() const { return level_->isLoaded(); }

    void frame(const View& v) {
        // File (x, y, z) is the engine's (-y, z, x); a view along (cos a, sin a)
        // of the file is a turn of a to the left.
        camera_->setLocalPosition({-v.eye[1], v.eye[2], v.eye[0]});
        camera_->setLocalRotation(geom::rotationQuat(0, v.yaw, 0));
        const int before = k3d.scene->getTrianglesDrawn();  // a running count
        k3d.world->render(k3d.scene, k3d.graphics, 1);
        faces_ += level_->level().facesDrawn();
        triangles_ += k3d.scene->getTrianglesDrawn() - before;
    }
    // Per frame since the last call.
    void takeCounts(int frames, double& faces, double& triangles) {
        faces = faces_ / double(frames);
        triangles = triangles_ / double(frames);
        faces_ = triangles_ = 0;
    }

private:
    std::shared_ptr<host::Surface> surface_;
    std::unique_ptr<gxGraphics> graphics_;
    BspModel* level_ = nullptr;
    Camera* camera_ = nullptr;
    long faces_ = 0, triangles_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::string file = argc > 1 ? argv[1] : "";
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    std::string extracted;
    if (file.empty()) {
        extracted = extractOpenArenaMaps("ctf_compromise.bsp");
        if (extracted.empty()) {
            std::printf("no level: openarena-081-maps is not installed (scripts/setup installs it)\n");
            return 1;
        }
        file = extracted + "/ctf_compromise.bsp";
    }
    const std::vector<View> path = pathThrough(file);
    if (path.size() != kPathLength) {
        std::printf("%s: not a level with floors to stand on\n", file.c_str());
        return 1;
    }
    const std::string work = levelWithTextures(file);
    if (work.empty() || chdir(work.c_str()) != 0) return 1;
    int status = 0;
    {
        EngineSide ours("level.bsp");
        IrrlichtLevelAnchor anchor("level.bsp", kWidth, kHeight, kFar);
        if (!ours.ok() || !anchor.ok()) {
            std::printf("%s\n", ours.ok() ? "Irrlicht: no device or no level (a display is needed)" : "the level did not load");
            status = 1;
        } else {
            long anchorTriangles = 0;
            auto oursRound = [&] {
                const auto start = std::chrono::steady_clock::now();
                for (const View& v : path) ours.frame(v);
                return path.size() / bench::secondsSince(start);
            };
            auto anchorRound = [&] {
                anchorTriangles = 0;
                const auto start = std::chrono::steady_clock::now();
                for (const View& v : path) {
                    float target[3];
                    v.target(target);
                    anchor.frame(v.eye, target);
                    anchorTriangles += anchor.trianglesDrawn();
                }
                return path.size() / bench::secondsSince(start);
            };
            double oursFps = 0, anchorFps = 0;
            const bench::RatioSpread spread = bench::alternate(
                rounds, [&] { return oursFps = oursRound(); }, [&] { return anchorFps = anchorRound(); });
            double faces, triangles;
            ours.takeCounts(kPathLength * (rounds + 1), faces, triangles);
            std::printf("%s, %d camera positions, %d x %d\n", file.c_str(), kPathLength, kWidth, kHeight);
            std::printf("engine %.1f fps, %.0f faces and %.0f triangles drawn per frame\n", oursFps, faces, triangles);
            std::printf("Irrlicht OpenGL %.1f fps, %.0f triangles drawn per frame (last round)\n", anchorFps,
                        anchorTriangles / double(kPathLength));
            bench::print("level render / Irrlicht OpenGL", spread, 1.0);
        }
    }
    std::filesystem::remove_all(work);
    if (!extracted.empty()) std::filesystem::remove_all(extracted);
    return status;
}
