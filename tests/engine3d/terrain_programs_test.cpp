// Terrains made by programs run as processes: the sides CreateTerrain and
// LoadTerrain take or refuse, the heights a real greyscale image gives,
// picks against the surface point commands, collisions and statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "hostlayer/image/bmp_header.h"
#include "tests/engine3d/bmp_fixture.h"
#include "tests/support/process_runner.h"

namespace fs = std::filesystem;

namespace {

// What engine3d_terrain_make reports for a terrain whose height byte at
// (x, z) is `byteAt`.
std::string madeReport(int side, const std::function<int(int, int)>& byteAt) {
    long sum = 0, weighted = 0;
    std::string bytes;
    for (int z = 0; z < side; ++z)
        for (int x = 0; x < side; ++x) {
            sum += byteAt(x, z);
            weighted += byteAt(x, z) * ((x * 7 + z * 13) % 101);
            bytes += (x + z ? "," : "") + std::to_string(byteAt(x, z));
        }
    std::string report = "Error!: size=" + std::to_string(side) + " sum=" + std::to_string(sum) +
                         " weighted=" + std::to_string(weighted);
    if (side <= 4) report += " bytes=" + bytes;
    return report + "\n";
}

std::string make(const std::string& arg) {
    const ProcessResult r = runProcess({modulePath("engine3d_terrain_make"), arg});
    EXPECT_EQ(r.exitCode, 0) << arg;
    return r.err;
}

TEST(TerrainPrograms, CreateTerrainTakesPowersOfTwoUpToTheLargestGrid) {
    const std::pair<const char*, std::string> cases[] = {
        {"128", madeReport(128, [](int, int) { return 0; })},
        {"1", madeReport(1, [](int, int) { return 0; })},
        {"100", "Error!: Illegal terrain size\n"},
        {"0", "Error!: Illegal terrain size\n"},
        {"-64", "Error!: Illegal terrain size\n"},
        {"8192", "Error!: Illegal terrain size\n"},
        {"1073741824", "Error!: Illegal terrain size\n"},
    };
    for (const auto& [side, expected] : cases) EXPECT_EQ(make(side), expected) << side;
}

TEST(TerrainPrograms, LoadTerrainTakesSquareImagesOfPowerOfTwoSides) {
    const std::string dir = makeTempDir();
    writeBmp(dir + "/wide.bmp", 256, 128, [](int, int) { return 0x808080u; });
    writeBmp(dir + "/odd.bmp", 48, 48, [](int, int) { return 0x808080u; });
    std::ofstream(dir + "/junk.bmp") << "BM not a picture";
    // Headers of pictures far larger than the largest grid, without their
    // pixels: only the header can answer for them.
    const auto header24 = host::bmpHeader24(8192, 8192, 8192 * 3);
    std::ofstream(dir + "/huge.bmp", std::ios::binary).write(reinterpret_cast<const char*>(header24.data()), 54);
    std::string pcx(128, '\0');
    pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[3] = 8, pcx[65] = 3;
    pcx[8] = char(0xFF), pcx[9] = 0x3F, pcx[10] = char(0xFF), pcx[11] = 0x1F;  // 16384 x 8192
    pcx[66] = 0, pcx[67] = 0x40;                                               // bytes a line
    std::ofstream(dir + "/huge-wide.pcx", std::ios::binary) << pcx;
    // A real JPEG whose frame header claims 8192 x 8192, and a GIF whose
    // picture does, each with a few bytes of data: their headers answer
    // before any decoding.
    std::ifstream source("/usr/libexec/installed-tests/gdk-pixbuf/dpi.jpeg", std::ios::binary);
    std::string jpeg((std::istreambuf_iterator<char>(source)), {});
    ASSERT_GT(jpeg.size(), 4u) << "scripts/setup installs gdk-pixbuf-tests";
    for (size_t at = 2; at + 9 < jpeg.size(); at += 2 + (uint8_t(jpeg[at + 2]) << 8 | uint8_t(jpeg[at + 3]))) {
        if (uint8_t(jpeg[at + 1]) < 0xC0 || uint8_t(jpeg[at + 1]) > 0xC2) continue;
        jpeg.replace(at + 5, 4, std::string("\x20\x00\x20\x00", 4));  // height, width
        break;
    }
    std::ofstream(dir + "/huge.jpg", std::ios::binary) << jpeg;
    const char gif[] = "GIF89a\0\x20\0\x20\x80\0\0\0\0\0\xff\xff\xff,\0\0\0\0\0\x20\0\x20\0\x02\x02\x4c\x01\0;";
    std::ofstream(dir + "/huge.gif", std::ios::binary).write(gif, sizeof gif - 1);
    // The top row: pure blue, dark red, dark green, grey; below, greys and
    // a mixed colour whose largest channel counts.
    const uint32_t pixels[4][4] = {{0x0000FF, 0x800000, 0x004000, 0x101010},
                                   {0x000000, 0x20A010, 0x202020, 0x303030},
                                   {0x404040, 0x505050, 0x606060, 0x707070},
                                   {0x808080, 0x909090, 0xA0A0A0, 0xFFFFFF}};
    writeBmp(dir + "/small.bmp", 4, 4, [&](int x, int y) { return pixels[y][x]; });
    const std::pair<std::string, std::string> cases[] = {
        {"wide.bmp", "Error!: Terrain must be square\n"},
        {"odd.bmp", "Error!: Illegal terrain size\n"},
        {"junk.bmp", "Error!: Unable to load heightmap image\n"},
        {"huge.bmp", "Error!: Illegal terrain size\n"},
        {"huge-wide.pcx", "Error!: Terrain must be square\n"},
        {"huge.jpg", "Error!: Illegal terrain size\n"},
        {"huge.gif", "Error!: Illegal terrain size\n"},
        {"missing.bmp", "Error!: Unable to load heightmap image\n"},
        // The image's top row is the far edge (the largest z).
        {"small.bmp", madeReport(4, [&](int x, int z) {
             const uint32_t c = pixels[3 - z][x];
             return static_cast<int>(std::max({c >> 16 & 0xff, c >> 8 & 0xff, c & 0xff}));
         })},
    };
    for (const auto& [file, expected] : cases) EXPECT_EQ(make(dir + "/" + file), expected) << file;
    fs::remove_all(dir);
}

TEST(TerrainPrograms, LoadTerrainReadsARealGreyscaleImage) {
    // A 256 x 256 cloud picture of gl-117-data: uncompressed 8-bit grey,
    // rows stored bottom first, so stored row z is the terrain's row z.
    const std::string file = "/usr/share/games/gl-117/textures/clouds2.tga";
    ASSERT_TRUE(fs::exists(file)) << "scripts/setup installs gl-117-data";
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 18u + 256 * 256);
    ASSERT_EQ(bytes[2], 3) << "uncompressed grey";
    ASSERT_EQ(bytes[12] | bytes[13] << 8, 256);
    ASSERT_EQ(bytes[14] | bytes[15] << 8, 256);
    ASSERT_EQ(bytes[16], 8);
    ASSERT_EQ(bytes[17] & 0x20, 0) << "bottom row first";
    const std::string expected = madeReport(256, [&](int x, int z) { return bytes[18 + z * 256 + x]; });
    EXPECT_EQ(make(file), expected);
    // Not one flat grey.
    EXPECT_NE(expected, madeReport(256, [&](int, int) { return bytes[18]; }));
}

// A line of the scenario program's report: its numbers in order.
std::vector<int> numbersOf(const std::string& line) {
    std::vector<int> numbers;
    for (size_t at = 0; at < line.size();) {
        const size_t start = line.find_first_of("-0123456789", at);
        if (start == std::string::npos) break;
        size_t end = start + 1;
        while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
        numbers.push_back(std::stoi(line.substr(start, end - start)));
        at = end;
    }
    return numbers;
}

// The bumpy terrain's grid as the program makes it, and its heights in the
// terrain's space.
double bump(int x, int z) {
    x &= 31;
    z &= 31;
    return (x * 37 + z * 11) % 23 * 11 / 255.0;
}

TEST(TerrainPrograms, PicksAndSurfacePointsCollisionsAndFrameStatistics) {
    const std::string dir = makeTempDir();
    const std::string reportPath = dir + "/report.txt";
    const ProcessResult r = runProcess({modulePath("engine3d_terrain"), reportPath});
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(r.exitCode, 0);
    std::string text = readFile(reportPath);
    std::erase(text, '\r');
    std::istringstream lines(text);
    std::string line;

    // Picks straight down at fractional grid positions of a terrain at
    // (-5, 1, 7), turned 30 degrees and scaled (2, 10, 3).
    for (int n = 0; n < 6; ++n) {
        ASSERT_TRUE(std::getline(lines, line));
        const std::vector<int> v = numbersOf(line);
        ASSERT_EQ(v.size(), 12u) << line;
        const double lx = v[0] / 100.0, lz = v[1] / 100.0;
        const int ix = static_cast<int>(std::floor(lx)), iz = static_cast<int>(std::floor(lz));
        const double fx = lx - ix, fz = lz - iz;
        const double h00 = bump(ix, iz), h10 = bump(ix + 1, iz), h01 = bump(ix, iz + 1), h11 = bump(ix + 1, iz + 1);
        const double bilinear = (h00 * (1 - fx) + h10 * fx) * (1 - fz) + (h01 * (1 - fx) + h11 * fx) * fz;
        // The surface point: straight above or below the world point, at
        // the bilinear height (1 + 10 h in world units).
        EXPECT_EQ(v[2], 1) << line;
        EXPECT_NEAR(v[9], v[6], 2) << line;
        EXPECT_NEAR(v[11], v[8], 2) << line;
        EXPECT_NEAR(v[10] / 1000.0, 1 + 10 * bilinear, 0.003) << line;
        // The pick meets the drawn surface: one of the cell's two
        // triangles, across one diagonal or the other.
        EXPECT_NEAR(v[3], v[6], 2) << line;
        EXPECT_NEAR(v[5], v[8], 2) << line;
        const double alongMain = fx >= fz ? h00 + (h10 - h00) * fx + (h11 - h10) * fz
                                          : h00 + (h01 - h00) * fz + (h11 - h01) * fx;
        const double alongOther = fx + fz <= 1 ? h00 + (h10 - h00) * fx + (h01 - h00) * fz
                                               : h11 + (h01 - h11) * (1 - fx) + (h10 - h11) * (1 - fz);
        const double picked = (v[4] / 1000.0 - 1) / 10;
        EXPECT_LT(std::min(std::fabs(picked - alongMain), std::fabs(picked - alongOther)), 0.0003) << line;
        // Both lie within a quarter of the cell's twist of the bilinear height.
        EXPECT_LE(std::fabs(picked - bilinear), std::fabs(h00 + h11 - h01 - h10) / 4 + 0.0003) << line;
    }

    // A ball of radius 0.5 falling onto a ramp of slope 160 / 255 stops
    // where it touches the slope: half a unit along the slope's normal.
    ASSERT_TRUE(std::getline(lines, line));
    std::vector<int> fall = numbersOf(line);
    ASSERT_EQ(fall.size(), 8u) << line;
    const double slope = 160 / 255.0, ny = 1 / std::sqrt(1 + slope * slope);
    EXPECT_EQ(fall[3], 1) << line;
    EXPECT_NEAR(fall[4], -slope * ny * 1000, 2) << line;
    EXPECT_NEAR(fall[5], ny * 1000, 2) << line;
    EXPECT_NEAR(fall[6], 0, 2) << line;
    EXPECT_NEAR(fall[0], 105500, 2) << line;
    EXPECT_NEAR((fall[1] - fall[7]) / 1000.0, 0.5 / ny, 0.003) << line;
    // Rising from below, it passes: the surface faces up only.
    ASSERT_TRUE(std::getline(lines, line));
    const std::vector<int> rise = numbersOf(line);
    ASSERT_EQ(rise.size(), 5u) << line;
    EXPECT_EQ(std::vector<int>(rise.begin(), rise.begin() + 4), (std::vector<int>{105500, 20000, 8000, 0})) << line;

    // Frames from far, near, far again, then near with less detail and
    // morphing: the statistics hold the most any frame had.
    std::vector<std::vector<int>> frames;
    while (std::getline(lines, line)) frames.push_back(numbersOf(line));
    ASSERT_EQ(frames.size(), 4u);
    int mostTris = 0;
    for (size_t n = 0; n < frames.size(); ++n) {
        const std::vector<int>& f = frames[n];
        ASSERT_EQ(f.size(), 3u);
        EXPECT_GT(f[0], 0) << n;
        mostTris = std::max(mostTris, f[0]);
        EXPECT_EQ(f[2], mostTris) << n;
        EXPECT_GT(f[1], f[2] / 2) << n;
        if (n) {
            EXPECT_GE(f[1], frames[n - 1][1]) << n;
            EXPECT_GE(f[2], frames[n - 1][2]) << n;
        }
    }
    EXPECT_LT(frames[1][0], frames[0][0]) << "from near, part of it is out of view";
    EXPECT_EQ(frames[2][0], frames[0][0]);
    EXPECT_LT(frames[3][0], frames[1][0]) << "less detail";
    fs::remove_all(dir);
}

}  // namespace
