// The 3D demo without a display: it writes its last frame to a BMP file and
// says where; the frame shows the sky above a lit, textured scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/engine3d/bmp_fixture.h"
#include "tests/support/process_runner.h"

namespace {

TEST(Demo3D, HeadlessRunWritesItsLastFrame) {
    const std::string dir = makeTempDir();
    // A folder whose name holds a blank, as a user's often does.
    const std::string bmp = dir + "/my pictures/frame.bmp";
    std::filesystem::create_directory(dir + "/my pictures");
    ProcessOptions options;
    options.workDir = dir;
    options.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
    options.timeoutMs = 240000;
    const ProcessResult r = runProcess({modulePath("demo3d"), bmp}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Frame written to " + bmp + "\r\n");

    const BmpImage frame = readBmp(bmp);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    EXPECT_EQ(frame.at(0, 0), 0x1E2846u) << "the sky: the camera's clear colour";
    // The scene below the horizon: shaded and textured, many colours.
    std::set<uint32_t> colours;
    int sky = 0;
    for (int y = 240; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            colours.insert(frame.at(x, y));
            sky += frame.at(x, y) == 0x1E2846u;
        }
    EXPECT_GT(colours.size(), 200u);
    EXPECT_LT(sky, 640 * 24);
    std::filesystem::remove_all(dir);
}

}  // namespace
