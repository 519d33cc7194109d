// Frames of the three OpenArena maps drawn on the OpenGL device by a
// program run as a process: not empty, the same in two runs, and changed
// by turning the lightmaps off where a map has them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/engine3d/bmp_fixture.h"
#include "tests/engine3d/map_floor.h"
#include "tests/support/openarena_maps.h"
#include "tests/support/process_runner.h"

namespace {

namespace fs = std::filesystem;

const char* const kMaps[3] = {"oa_ctf2", "ctf_compromise", "am_galmevish"};

// Runs the program in a new folder holding the maps and the camera views.
std::string runLevels() {
    const std::string dir = makeTempDir();
    std::ofstream views(dir + "/views.bin", std::ios::binary);
    for (int n = 0; n < 3; ++n) {
        const std::string map = openArenaMapDir() + "/" + kMaps[n] + ".bsp";
        fs::copy_file(map, dir + "/level" + std::to_string(n) + ".bsp");
        // Where a player first stands, looking level the way the map says.
        const map_floor::Spawn spawn = map_floor::readSpawn(map);
        EXPECT_TRUE(spawn.found);
        const float view[5] = {spawn.eye.x, spawn.eye.y, spawn.eye.z, 0, spawn.yaw};
        views.write(reinterpret_cast<const char*>(view), sizeof view);
    }
    views.close();
    ProcessOptions options;
    options.workDir = dir;
    options.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
    options.timeoutMs = 240000;
    const ProcessResult r = runProcess({modulePath("engine3d_levels")}, options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return dir;
}

BmpImage frame(const std::string& dir, int level, const char* kind) {
    BmpImage image = readBmp(dir + "/level" + std::to_string(level) + "_" + kind + ".bmp");
    EXPECT_EQ(image.width, 160);
    EXPECT_EQ(image.height, 120);
    return image;
}

TEST(LevelFrames, FramesAreNotEmptyRepeatAndChangeWithoutLightmaps) {
    ASSERT_NE(openArenaMapDir(), "") << "scripts/setup installs openarena-081-maps";
    const std::string first = runLevels(), second = runLevels();
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(kMaps[n]);
        const BmpImage lit = frame(first, n, "lit"), again = frame(second, n, "lit");
        const BmpImage unlit = frame(first, n, "unlit");
        ASSERT_EQ(lit.pixels.size(), 160u * 120u);
        int shown = 0;
        for (uint32_t p : lit.pixels) shown += (p & 0xFFFFFF) != 0;
        EXPECT_GT(shown, 160 * 120 / 4);
        EXPECT_EQ(lit.pixels, again.pixels);
        // oa_ctf2 has no lightmaps: its surfaces look the same either way.
        if (n > 0) {
            EXPECT_NE(lit.pixels, unlit.pixels);
        }
    }
    fs::remove_all(first);
    fs::remove_all(second);
}

}  // namespace
