// .3ds files that no one here wrote (Debian's assimp-testmodels and
// gl-117-data) against the assimp command-line tool's raw reading of them:
// every file loads with the same triangles and bounding box, gl-117's
// upper-case texture names find their files, and animated files play their
// keys, which the tests decode from the file themselves.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/engine3d/entity/animator.h"
#include "runtime/engine3d/mesh/mesh_model.h"
#include "runtime/engine3d/texture/texture_store.h"
#include "tests/engine3d/engine3d_program.h"
#include "tests/support/model_reading.h"

using namespace engine3d_test;

namespace {

namespace fs = std::filesystem;

const std::string kAssimpModels = "/usr/share/assimp/models/";
const std::string kGl117 = "/usr/share/games/gl-117/";

using Reading = ModelReading;

int loadMesh(const std::string& file) {
    return command<int, krStr*, int>("%LoadMesh$file%parent=0")(krStr::make(file), 0);
}

std::vector<std::string> files;
std::vector<Reading> ours;

// LoadMesh of every file: one mesh in the root's space.
void loadAll() {
    ours.clear();
    for (const std::string& f : files) {
        Reading r;
        if (const int mesh = loadMesh(f)) {
            r.loaded = true;
            r.triangles = 0;
            for (const Surface* s : object<MeshModel>(mesh)->getSurfaces()) r.triangles += s->triangleCount();
            r.size[0] = command<float, int>("#MeshWidth%mesh")(mesh);
            r.size[1] = command<float, int>("#MeshHeight%mesh")(mesh);
            r.size[2] = command<float, int>("#MeshDepth%mesh")(mesh);
            command<void, int>("FreeEntity%entity")(mesh);
        }
        ours.push_back(r);
    }
}

TEST_F(Engine3DTest, EveryThreeDsFileLoadsLikeTheIndependentReader) {
    ASSERT_TRUE(fs::exists(kAssimpModels + "3DS")) << "scripts/setup installs assimp-testmodels";
    ASSERT_TRUE(fs::exists(kGl117 + "models")) << "scripts/setup installs gl-117-data";
    ASSERT_EQ(std::system("/usr/bin/assimp version >/dev/null 2>&1"), 0) << "scripts/setup installs assimp-utils";
    files = filesWithExtension(kAssimpModels + "3DS", ".3ds");
    ASSERT_EQ(files.size(), 9u);
    const std::vector<std::string> gl117 = filesWithExtension(kGl117 + "models", ".3ds");
    ASSERT_EQ(gl117.size(), 55u);
    files.insert(files.end(), gl117.begin(), gl117.end());
    const size_t valid = files.size();
    files.push_back(kAssimpModels + "invalid/empty.3ds");
    auto d = runProgram([] {
        open3D();
        loadAll();
    });
    EXPECT_EQ(errorOf(d), "");
    ASSERT_EQ(ours.size(), files.size());
    // Files whose keyframer places objects by keys, pivots and instance
    // transforms that a static load leaves out, while assimp's box includes
    // them: their boxes differ by design.
    const std::set<std::string> placedByKeys = {
        "CameraRollAnimWithChildObject.3ds", "RotatingCube.3DS", "cubes_with_alpha.3DS", "test1.3ds",
        "cannon1.3ds", "cannon1b.3ds", "cannon2b.3ds", "gl-14b.3ds", "gl-14c.3ds", "gl-14d.3ds", "gl-15.3ds",
        "gl-16.3ds", "gl-21b.3ds", "house1.3ds"};
    for (size_t n = 0; n < valid; ++n) {
        SCOPED_TRACE(files[n]);
        const Reading theirs = assimpReading(files[n], true);
        ASSERT_TRUE(theirs.loaded);
        ASSERT_TRUE(ours[n].loaded);
        EXPECT_EQ(ours[n].triangles, theirs.triangles);
        for (int a = 0; a < 3; ++a) EXPECT_TRUE(std::isfinite(ours[n].size[a]) && ours[n].size[a] >= 0);
        if (placedByKeys.count(fs::path(files[n]).filename().string())) continue;
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(ours[n].size[a], theirs.size[a], 0.0025 + theirs.size[a] * 1e-4) << a;
    }
    EXPECT_FALSE(ours[valid].loaded);
}

TEST_F(Engine3DTest, Gl117ModelsFindTheirUpperCaseTextures) {
    ASSERT_TRUE(fs::exists(kGl117 + "textures")) << "scripts/setup installs gl-117-data";
    files = filesWithExtension(kGl117 + "models", ".3ds");
    ASSERT_EQ(files.size(), 55u);
    // Texture files by lower-case name; the models name them in upper case
    // (and a few name files the package does not have).
    static std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(kGl117 + "textures")) {
        std::string name = entry.path().filename().string();
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        present.insert(name);
    }
    // The game loads its models with its textures folder as the current one.
    const fs::path before = fs::current_path();
    fs::current_path(kGl117 + "textures");
    static int textured;
    textured = 0;
    auto d = runProgram([] {
        open3D();
        for (const std::string& f : files) {
            const int mesh = loadMesh(f);
            ASSERT_NE(mesh, 0) << f;
            bool found = false;
            for (const Surface* s : object<MeshModel>(mesh)->getSurfaces()) {
                const Texture t = s->getBrush().getTexture(0);
                if (t.isNull()) continue;
                // Textured surfaces show the texture in white.
                EXPECT_EQ(s->getBrush().getColor(), geom::Vector(1, 1, 1));
                const std::string name = fs::path(t.getStored()->name).filename().string();
                if (!present.count(name)) continue;
                EXPECT_GT(t.frameCount(), 0) << f << " " << name;
                found = true;
            }
            textured += found;
            command<void, int>("FreeEntity%entity")(mesh);
        }
    });
    fs::current_path(before);
    EXPECT_EQ(errorOf(d), "");
    EXPECT_EQ(textured, 17);  // the models whose texture files the package has
}

const std::string kRotatingCube = kAssimpModels + "3DS/RotatingCube.3DS";

int loadRotatingCube() {
    return command<int, krStr*, int>("%LoadAnimMesh$file%parent=0")(krStr::make(kRotatingCube), 0);
}

// The cube of a loaded RotatingCube.3DS, the root's one child.
Object* cubeOf(int root) {
    return root ? object<Entity>(root)->firstChild()->getObject() : nullptr;
}

// RotatingCube.3DS turns its cube by rotation keys: Animate and UpdateWorld
// turn it, and a time between two keys answers their interpolation.
TEST_F(Engine3DTest, AnimatedThreeDsFilesPlayTheirKeys) {
    ASSERT_TRUE(fs::exists(kRotatingCube)) << "scripts/setup installs assimp-testmodels";
    auto d = runProgram([] {
        open3D();
        const int root = loadRotatingCube();
        Object* cube = cubeOf(root);
        ASSERT_NE(cube, nullptr);
        const Animator* animator = object<Object>(root)->getAnimator();
        ASSERT_NE(animator, nullptr);
        auto setAnimTime = command<void, int, float, int>("SetAnimTime%entity#time%anim_seq=0");
        auto animLength = command<int, int>("%AnimLength%entity");
        setAnimTime(root, 0, 0);
        const int length = animLength(root);
        ASSERT_GT(length, 1);
        const geom::Quat start = cube->getLocalRotation();
        // Frames 0 and 1 are keys or between keys; the halfway time answers
        // the interpolation of its neighbours whenever they are keys.
        setAnimTime(root, float(length) / 2, 0);
        const geom::Quat middle = cube->getLocalRotation();
        EXPECT_LT(std::fabs(start.dot(middle)), 0.9999f);  // it turned
        command<void, int, int, float, int, float>("Animate%entity%mode=1#speed=1%sequence=0#transition=0")(
            root, 1, 1, 0, 0);
        command<void, float>("UpdateWorld#elapsed_time=1")(float(length) / 2);
        const geom::Quat played = cube->getLocalRotation();
        EXPECT_NEAR(std::fabs(played.dot(middle)), 1, 1e-5);
        // A second copy of the file's keys as sequence 1.
        EXPECT_EQ((command<int, int, krStr*>("%LoadAnimSeq%entity$file")(root, krStr::make(kRotatingCube))), 1);
        setAnimTime(root, float(length) / 2, 1);
        EXPECT_NEAR(std::fabs(cube->getLocalRotation().dot(middle)), 1, 1e-5);
        EXPECT_EQ(animLength(root), length);
    });
    EXPECT_EQ(errorOf(d), "");
}

// The keyframer tracks of one node, decoded from the file's chunks here,
// apart from the reader, and turned into engine axes as the default loader
// matrix does (y and z exchanged, which mirrors: rotation angles change
// sign). Rotation keys turn relative to the key before them.
struct FileTracks {
    std::vector<std::pair<int, geom::Vector>> positions;
    std::vector<std::pair<int, geom::Quat>> rotations;
};

uint16_t u16At(const std::vector<uint8_t>& b, size_t at) {
    return at + 2 <= b.size() ? static_cast<uint16_t>(b[at] | b[at + 1] << 8) : 0;
}
uint32_t u32At(const std::vector<uint8_t>& b, size_t at) {
    return at + 4 <= b.size() ? u16At(b, at) | static_cast<uint32_t>(u16At(b, at + 2)) << 16 : 0;
}
float f32At(const std::vector<uint8_t>& b, size_t at) {
    const uint32_t bits = u32At(b, at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// The quaternion product of the engine's geometry, in doubles.
struct QuatD {
    double w, x, y, z;
    QuatD operator*(const QuatD& b) const {
        // (w, v)(w', v') = (ww' - v.v', w v' + w' v + v' x v)
        return {w * b.w - (x * b.x + y * b.y + z * b.z), w * b.x + b.w * x + (b.y * z - b.z * y),
                w * b.y + b.w * y + (b.z * x - b.x * z), w * b.z + b.w * z + (b.x * y - b.y * x)};
    }
    QuatD normalized() const {
        const double l = std::sqrt(w * w + x * x + y * y + z * z);
        return {w / l, x / l, y / l, z / l};
    }
};

// Walks [begin, end) chunk by chunk, calling `visit`(id, data start, data end).
template <class Visit>
void eachChunk(const std::vector<uint8_t>& b, size_t begin, size_t end, Visit visit) {
    while (begin + 6 <= end) {
        const uint32_t length = u32At(b, begin + 2);
        if (length < 6 || begin + length > end) return;
        visit(u16At(b, begin), begin + 6, begin + length);
        begin += length;
    }
}

FileTracks decodeTracks(const std::string& file, const std::string& node) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FileTracks out;
    auto keys = [&](size_t at, auto onKey) {
        const int count = u16At(b, at + 10);
        at += 14;
        for (int k = 0; k < count; ++k) {
            const int frame = static_cast<int>(u32At(b, at));
            const uint16_t spline = u16At(b, at + 4);
            at += 6;
            for (int bit = 1; bit <= 0x10; bit <<= 1) at += spline & bit ? 4 : 0;
            at = onKey(frame, at);
        }
    };
    auto readNode = [&](size_t begin, size_t end) {
        std::string name;
        FileTracks tracks;
        eachChunk(b, begin, end, [&](uint16_t id, size_t at, size_t) {
            if (id == 0xB010) name = reinterpret_cast<const char*>(&b[at]);
            if (id == 0xB020)
                keys(at, [&](int frame, size_t v) {
                    tracks.positions.push_back({frame, geom::Vector(f32At(b, v), f32At(b, v + 8), f32At(b, v + 4))});
                    return v + 12;
                });
            if (id == 0xB021) {
                QuatD turned{1, 0, 0, 0};
                keys(at, [&](int frame, size_t v) {
                    const double angle = -f32At(b, v);
                    const double ax = f32At(b, v + 4), ay = f32At(b, v + 12), az = f32At(b, v + 8);
                    const double length = std::sqrt(ax * ax + ay * ay + az * az);
                    if (length > 1e-6) {
                        const double s = std::sin(angle / 2) / length;
                        turned = (QuatD{std::cos(angle / 2), ax * s, ay * s, az * s} * turned).normalized();
                    }
                    tracks.rotations.push_back(
                        {frame, geom::Quat(float(turned.w), float(turned.x), float(turned.y), float(turned.z))});
                    return v + 16;
                });
            }
        });
        if (name == node) out = tracks;
    };
    eachChunk(b, 0, b.size(), [&](uint16_t id, size_t begin, size_t end) {
        if (id != 0x4D4D) return;
        eachChunk(b, begin, end, [&](uint16_t id, size_t begin, size_t end) {
            if (id != 0xB000) return;
            eachChunk(b, begin, end, [&](uint16_t id, size_t begin, size_t end) {
                if (id == 0xB002) readNode(begin, end);
            });
        });
    });
    return out;
}

// The keys' values at `time`: the neighbours' linear blend, slerp for
// rotations, the end keys' values outside them.
template <class T, class Blend>
T valueAt(const std::vector<std::pair<int, T>>& keys, float time, Blend blend) {
    if (time <= keys.front().first) return keys.front().second;
    if (time >= keys.back().first) return keys.back().second;
    size_t after = 1;
    while (keys[after].first <= time) ++after;
    const auto& [f0, v0] = keys[after - 1];
    const auto& [f1, v1] = keys[after];
    return blend(v0, v1, (time - f0) / (f1 - f0));
}

geom::Quat rotationAt(const FileTracks& t, float time) {
    return valueAt(t.rotations, time, [](geom::Quat a, geom::Quat b, float m) {
        double d = a.dot(b);
        if (d < 0) b = -b, d = -d;
        double wa = 1 - m, wb = m;
        if (d < 1 - 1e-6) {
            const double angle = std::acos(d);
            wa = std::sin((1 - m) * angle) / std::sin(angle);
            wb = std::sin(m * angle) / std::sin(angle);
        }
        return a * float(wa) + b * float(wb);
    });
}

geom::Vector positionAt(const FileTracks& t, float time) {
    return valueAt(t.positions, time, [](geom::Vector a, geom::Vector b, float m) { return a + (b - a) * m; });
}

void expectTurn(const geom::Quat& got, const geom::Quat& want, float time) {
    const float sign = got.dot(want) < 0 ? -1 : 1;
    EXPECT_NEAR(got.w, want.w * sign, 2e-4) << "at " << time;
    EXPECT_NEAR(got.v.distance(want.v * sign), 0, 2e-4) << "at " << time;
}

// RotatingCube.3DS turns its cube by 181 rotation keys about changing axes
// (one of 6.23 radians, nearly a whole turn the other way): the positions
// and rotations shown at times between keys, at keys and past the last one,
// whether set or played, are the file's keys interpolated.
TEST_F(Engine3DTest, AnimatedThreeDsPosesAreTheFileKeysInterpolated) {
    ASSERT_TRUE(fs::exists(kRotatingCube)) << "scripts/setup installs assimp-testmodels";
    static const FileTracks tracks = decodeTracks(kRotatingCube, "Box01");
    ASSERT_EQ(tracks.rotations.size(), 182u);
    ASSERT_EQ(tracks.positions.size(), 1u);
    auto d = runProgram([] {
        open3D();
        const int root = loadRotatingCube();
        Object* cube = cubeOf(root);
        ASSERT_NE(cube, nullptr);
        auto setAnimTime = command<void, int, float, int>("SetAnimTime%entity#time%anim_seq=0");
        for (float time : {0.0f, 0.5f, 30.25f, 60.5f, 119.75f, 120.5f, 145.5f, 146.5f, 180.9f, 181.0f, 250.0f}) {
            setAnimTime(root, time, 0);
            expectTurn(cube->getLocalRotation(), rotationAt(tracks, time), time);
            EXPECT_NEAR(cube->getLocalPosition().distance(positionAt(tracks, time)), 0, 1e-4) << "at " << time;
        }
        // Played by the world update from the start, in steps.
        command<void, int, int, float, int, float>("Animate%entity%mode=1#speed=1%sequence=0#transition=0")(
            root, 1, 1, 0, 0);
        auto updateWorld = command<void, float>("UpdateWorld#elapsed_time=1");
        updateWorld(60);
        updateWorld(0.5f);
        expectTurn(cube->getLocalRotation(), rotationAt(tracks, 60.5f), 60.5f);
        updateWorld(86);
        expectTurn(cube->getLocalRotation(), rotationAt(tracks, 146.5f), 146.5f);
    });
    EXPECT_EQ(errorOf(d), "");
}

}  // namespace
