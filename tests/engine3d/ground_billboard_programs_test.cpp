// Planes and sprites drawn by a program that reads its own pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/process_runner.h"

namespace fs = std::filesystem;

namespace {

// A checkerboard plane from above tiles by the plane's own x and z, also
// with the texture scaled; a level plane's ground begins at the row where
// the far distance meets it; a billboard seen by a rolled camera is an
// upright square of its size, and nothing behind the camera.
TEST(SpriteAndPlanePrograms, GroundAndBillboardFrames) {
    const std::string dir = makeTempDir();
    ProcessOptions options;
    options.workDir = dir;
    ProcessResult r = runProcess({modulePath("engine3d_ground_and_billboards")}, options);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    std::string report = readFile(dir + "/report.txt");
    std::erase(report, '\r');
    std::istringstream lines(report);
    std::string checker, horizon, billboard;
    std::getline(lines, checker);
    std::getline(lines, horizon);
    std::getline(lines, billboard);
    EXPECT_EQ(checker, "checker=111111111111111 scaled=111111111");
    int first = 0, projected = 0, ground = 0;
    ASSERT_EQ(std::sscanf(horizon.c_str(), "horizon first=%d projected=%d ground=%d", &first, &projected, &ground), 3)
        << horizon;
    EXPECT_NEAR(first, projected / 1000.0, 1.5) << horizon;
    EXPECT_EQ(ground, 1);
    int centre = 0, width = 0, height = 0, expected = 0, tris = 0, behind = 0;
    ASSERT_EQ(std::sscanf(billboard.c_str(), "billboard centre=%d width=%d height=%d expected=%d tris=%d behind=%d",
                          &centre, &width, &height, &expected, &tris, &behind),
              6)
        << billboard;
    EXPECT_EQ(centre, 1);
    EXPECT_NEAR(width, expected / 1000.0, 2) << billboard;
    EXPECT_NEAR(height, width, 1) << billboard;
    EXPECT_EQ(tris, 2);
    EXPECT_EQ(behind, 0);
    fs::remove_all(dir);
}

}  // namespace
