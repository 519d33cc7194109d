// Meshes, surfaces, textures and brushes driven by programs run as processes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/engine3d/bmp_fixture.h"
#include "tests/support/process_runner.h"

namespace {

namespace fs = std::filesystem;

// Runs two programs as separate processes, each in a fresh temporary directory, and compares the
// report.txt left there with an expected text. The texture test first fills its directory with
// installed sample images, a generated bitmap and a damaged file, because the program works from
// that directory. A run must also leave its error stream empty and exit with 0. The directory is
// removed last, after the report has been read.
const std::string kImages = "/usr/libexec/installed-tests/gdk-pixbuf/";

// A failed ASSERT here returns from this helper only, so the calling test still runs its program,
// just without that image. copy_file is given no overwrite option, so each dest must be a new
// path.
void copyImage(const std::string& name, const std::string& dest) {
    const std::string source = kImages + name;
    ASSERT_TRUE(fs::exists(source)) << source << " is missing: scripts/setup installs gdk-pixbuf-tests";
    fs::create_directories(fs::path(dest).parent_path());
    fs::copy_file(source, dest);
}

// 128 x 64 pixels in 32 x 32 cells numbered across, then down; cell n is red 20 n.
void writeStrip(const std::string& path) {
    // Integer division finds the cell: pixel (40, 33) is in row 1, column 1, so n = 1 * 4 + 1 = 5
    // and red is 100, shifted into bits 16 to 23.
    writeBmp(path, 128, 64, [](int x, int y) { return static_cast<uint32_t>(20 * ((y / 32) * 4 + x / 32)) << 16; });
}

// The program's report.txt; its lines end in CR LF.
std::string reportIn(const std::string& dir) {
    std::string text = readFile(dir + "/report.txt");
    std::erase(text, '\r');
    return text;
}

std::string lower(std::string s) {
    // tolower is undefined for negative values other than EOF, so a char above 127 has to pass
    // through unsigned char first.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(MeshPrograms, PrimitivesReshapingMergingVerticesNormalsAndLight) {
    const std::string dir = makeTempDir();
    ProcessOptions options;
    options.workDir = dir;
    ProcessResult r = runProcess({modulePath("engine3d_meshes")}, options);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(reportIn(dir),
              " sphere=1/151/224 sphere16=0,924,383"
              " cube0=-1000,1000,-1000 uv0=0,0 nz0=-1000 cube2=1000,-1000,-1000 uv2=1000,1000 width=2000\n"
              " cylinder=18/16+16/12 open=1 cone=7/3+3/1 inward=0\n"
              " fit=4000x2000x1000 fit0=0,2000,0 uniform=1000 uniform0=1500,1500,0\n"
              " turned=-1000,0,0 scaledn=1000,0,0/0,2000,0 moved=1000,2000,4000\n"
              " flipped=0,2,1/0,0,1000 restored=0,1,2/0,0,-1000\n"
              " added=1/10,11,12 addedy=2000 copied=1/3 twice=2/57\n"
              " numbers=0,1,2 tris=0,1 cut=4464 v0=1000,2000,3000 white=765000/1000 n0=0,0,0\n"
              " rgba=255000,0,127000,498 uv=250,750,500 w=1000 v1=-1000,-2000,-3000 counts=3/2 cleared=3/0\n"
              " smooth0=-408,408,-816/-408,408,-816 unused=0,0,0\n"
              " lit0=255000,255000 lit1=255000,0,1000 near=100000 away=0\n"
              " inview=1,0,1 empty=0\n");
    fs::remove_all(dir);
}

TEST(MeshPrograms, TexturesFromFilesStripsBuffersAndBrushes) {
    const std::string dir = makeTempDir();
    copyImage("test-images/reftests/tga/gtk-logo-24bpp-top-left.tga.ref.png", dir + "/textures/Logo.png");
    copyImage("test-images/reftests/tga/gtk-logo-24bpp-top-left.tga", dir + "/Logo.TGA");
    copyImage("test-images/randomly-modified/valid.1.bmp", dir + "/valid.BMP");
    copyImage("dpi.jpeg", dir + "/dpi.jpeg");
    writeStrip(dir + "/strip.bmp");
    // The bytes open with the PNG signature, so only the data after it is bad. The temporary
    // stream closes at the end of this statement, which puts the file on disk before the program
    // starts.
    std::ofstream(dir + "/broken.png") << "\x89PNG\r\n\x1a\nnot really";
    ProcessOptions options;
    options.workDir = dir;
    ProcessResult r = runProcess({modulePath("engine3d_textures")}, options);
    // canonical resolves symbolic links and needs an existing path, so it has to run before
    // remove_all. The expected texture names are this path and the file name, all in lower case.
    const std::string canonical = fs::canonical(dir).string();
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(reportIn(dir),
              " png=1 name=" + lower(canonical + "/textures/logo.png") + "\n" +
                  " shared=1 apart=2\n"
                  " sizes=64x64,1,1,1 missing=0 broken=0 active=5\n"
                  " cells=100,120,140 frame3=0 short=0\n"
                  " drawn=FF00FF00 stillset=1 back=1\n"
                  " entitytex=" + lower(canonical + "/logo.tga") + " emptylayer=1/\n" +
                  " found=1,0,1\n"
                  " kept=1 none=0 made=64x32 alpha=1\n");
    fs::remove_all(dir);
}

}  // namespace
