// .3ds files that no one here wrote (Debian's assimp-testmodels and
// gl-117-data) against the assimp command-line tool's raw reading of them:
// every file loads with the same triangles and bounding box, gl-117's
// upper-case texture names find their files, and animated files play their
// keys.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/engine3d/anim/animator.h"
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
    ASSERT_EQ(std::system("assimp version >/dev/null 2>&1"), 0) << "scripts/setup installs assimp-utils";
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

// RotatingCube.3DS turns its cube by rotation keys: Animate and UpdateWorld
// turn it, and a time between two keys answers their interpolation.
TEST_F(Engine3DTest, AnimatedThreeDsFilesPlayTheirKeys) {
    static const std::string file = kAssimpModels + "3DS/RotatingCube.3DS";
    ASSERT_TRUE(fs::exists(file)) << "scripts/setup installs assimp-testmodels";
    auto d = runProgram([] {
        open3D();
        const int root = command<int, krStr*, int>("%LoadAnimMesh$file%parent=0")(krStr::make(file), 0);
        ASSERT_NE(root, 0);
        Object* cube = object<Entity>(root)->firstChild()->getObject();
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
        EXPECT_EQ((command<int, int, krStr*>("%LoadAnimSeq%entity$file")(root, krStr::make(file))), 1);
        setAnimTime(root, float(length) / 2, 1);
        EXPECT_NEAR(std::fabs(cube->getLocalRotation().dot(middle)), 1, 1e-5);
        EXPECT_EQ(animLength(root), length);
    });
    EXPECT_EQ(errorOf(d), "");
}

}  // namespace
