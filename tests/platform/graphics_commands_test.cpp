// Graphics commands run by test programs as processes.
#include <gtest/gtest.h>

#include <filesystem>

#include "hostlayer/base/files.h"
#include "tests/support/fifo_targets.h"
#include "tests/support/process_runner.h"

namespace {

namespace fs = std::filesystem;

const std::string kImages = "/usr/libexec/installed-tests/gdk-pixbuf/test-images/";

std::string expectedProbe(int depth, const char* wp, const char* fast, const char* cls) {
    return std::string("[d=") + std::to_string(depth) + " w=32 h=16 wp=" + wp +
           " out=FF000000 unlocked=FF000000 fast=" + fast + " far=00000000 again=" + fast +
           " stale=00000000 corner=FF000000 cls=" + cls +
           " cr0=FF000000 cr2=FF000030 cr4=FF000090 cp=FF000090]";
}

TEST(GraphicsCommands, PixelsOnEveryDepthFollowTheConversionRules) {
    const std::pair<const char*, std::string> cases[] = {
        {"gfx_pixels16", expectedProbe(16, "FF305478", "FF604020", "FF103450")},
        {"gfx_pixels24", expectedProbe(24, "FF345678", "FF654321", "FF123456")},
        {"gfx_pixels32", expectedProbe(32, "FF345678", "FF654321", "FF123456") + " gr=255 gg=0 gb=1005 g9=9"},
    };
    for (const auto& [program, report] : cases) {
        ProcessResult r = runProcess({modulePath(program)});
        EXPECT_EQ(r.err, "Error!: " + report + "\n");
        EXPECT_EQ(r.exitCode, 0);
    }
}

TEST(GraphicsCommands, ModesThatCannotBeSetAreErrors) {
    const std::pair<const char*, const char*> cases[] = {
        {"gfx_mode_zero", "Unable to set graphics mode"},
        {"gfx_mode_negative", "Unable to set graphics mode"},
        {"gfx_mode_huge", "Unable to set graphics mode"},
        {"gfx_mode_depth", "Unable to set graphics mode"},
        {"gfx_mode_illegal", "Illegal Graphics mode"},
        {"gfx_mode3d_illegal", "Illegal Graphics3D mode"},
    };
    for (auto [program, message] : cases) {
        ProcessResult r = runProcess({modulePath(program)});
        EXPECT_EQ(r.err, std::string("Error!: ") + message + "\n") << program;
        EXPECT_EQ(r.exitCode, 0) << program;
    }
}

TEST(GraphicsCommands, DriversModesAndWhatGraphicsOpens) {
    ProcessResult r = runProcess({modulePath("gfx_drivers")});
    // One driver whose modes come at 16, 24 and 32 bits (3D at 16 and 32);
    // full screen without a depth takes 16 bits, a window the desktop's 32;
    // a listed depth opens; EndGraphics brings back the 400 x 300 window.
    EXPECT_EQ(r.err,
              "Error!: drivers=1 Desktop 3d=1 modes>0=1 depths=1 has640=1 modes3d=1 exists=1 exists24=1 "
              "exists641=0 exists3d=1 w3d=1 default 400x300x32 full 320x200x16 window 321x201x32 "
              "scaled 322x202x16 deep 323x203x24 end 400x300x32\n");
    EXPECT_EQ(r.exitCode, 0);
}

TEST(GraphicsCommands, VideoMemoryIsTheMachinesAndTheScanLineStaysOnThePicture) {
    ProcessResult r = runProcess({modulePath("gfx_video_memory")});
    EXPECT_EQ(r.err, "Error!: total=1 avail=1 scanline=1\n");
    EXPECT_EQ(r.exitCode, 0);
}

TEST(GraphicsCommands, Graphics3DSelectsTheBackBuffer) {
    ProcessResult r = runProcess({modulePath("gfx_graphics3d")});
    EXPECT_EQ(r.err,
              "Error!: window3d 64x48x32 back=1 full3d 96x64x16 back=1 window 80x60x32 front=1 end 400x300x32\n");
    EXPECT_EQ(r.exitCode, 0);
}

TEST(GraphicsCommands, BufferFilesGoThroughThePathResolver) {
    const std::string dir = makeTempDir();
    fs::create_directory(dir + "/pics");
    fs::copy_file(kImages + "reftests/tga/gtk-logo-rle-24bpp-bottom-left.tga", dir + "/pics/in.tga");
    ProcessOptions options;
    options.workDir = dir;
    ProcessResult r = runProcess({modulePath("gfx_paths")}, options);
    EXPECT_EQ(r.err, "Error!: load=1 save=1\n");
    EXPECT_TRUE(fs::is_regular_file(dir + "/pics/Out.bmp"));
}

// Picture and font files that are FIFOs: without a reader nothing waits on
// them; with one, SaveImage writes through as WriteFile does.
TEST(GraphicsCommands, FifosNamedAsPictureFilesHoldNothingUp) {
    const std::string dir = makeTempDir();
    FifoTargets fifos(dir);
    ASSERT_TRUE(fifos.ready());
    ASSERT_EQ(::mkfifo((dir + "/quiet.ttf").c_str(), 0644), 0);
    ProcessOptions options;
    options.workDir = dir;
    options.timeoutMs = 20000;
    ProcessResult r = runProcess({modulePath("gfx_fifo_targets")}, options);
    EXPECT_EQ(r.err, "Error!: savebuffer=0 saveimage=0 loadimage=0 loadbuffer=0 font=1 heard=1\n");
    EXPECT_EQ(fifos.heardBytes().substr(0, 2), "BM");
}

uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint32_t u16(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8;
}

// ImageMagick's decoding as RGB bytes, top row first.
std::string rgbOf(const std::string& path) {
    ProcessResult r = runProcess({"/usr/bin/convert", path, "-depth", "8", "rgb:-"});
    EXPECT_EQ(r.exitCode, 0) << r.err << " (scripts/setup installs imagemagick)";
    return r.out;
}

TEST(GraphicsCommands, LoadBufferAndSaveBuffer) {
    const std::string tga = kImages + "reftests/tga/gtk-logo-rle-24bpp-bottom-left.tga";
    ASSERT_TRUE(fs::exists(tga)) << "scripts/setup installs gdk-pixbuf-tests";
    const std::string dir = makeTempDir();
    fs::copy_file(tga, dir + "/in.tga");
    fs::copy_file(kImages + "fail/invalid.1.png", dir + "/corrupt.png");

    ProcessOptions options;
    options.workDir = dir;
    ProcessResult r = runProcess({modulePath("gfx_buffers")}, options);
    EXPECT_EQ(r.err,
              "Error!: front=1 load=1 corrupt=0 missing=0 save=1 nodir=0 shown=0 flipped=1 window=1 small=1 end=400\n");

    // The loaded picture went through the buffer into a BMP that an
    // independent reader sees as the picture the TGA file holds.
    EXPECT_EQ(rgbOf(dir + "/out.bmp"), rgbOf(tga + ".ref.png"));

    // The small one: the exact header and bottom-up rows padded to 4 bytes.
    auto bmp = host::readWholeFile(dir + "/small.bmp");
    ASSERT_TRUE(bmp);
    const uint32_t rowSize = 16;  // 5 pixels of 3 bytes and one zero byte
    ASSERT_EQ(bmp->size(), 54 + 3 * rowSize);
    EXPECT_EQ(u16(*bmp, 0), 0x4D42u);
    EXPECT_EQ(u32(*bmp, 2), 54 + 3 * rowSize);
    EXPECT_EQ(u32(*bmp, 6), 0u);
    EXPECT_EQ(u32(*bmp, 10), 54u);
    EXPECT_EQ(u32(*bmp, 14), 40u);
    EXPECT_EQ(u32(*bmp, 18), 5u);
    EXPECT_EQ(u32(*bmp, 22), 3u);
    EXPECT_EQ(u16(*bmp, 26), 1u);
    EXPECT_EQ(u16(*bmp, 28), 24u);
    for (size_t i = 30; i < 54; ++i) EXPECT_EQ((*bmp)[i], 0) << i;
    std::string expectedRgb;
    for (int y = 0; y < 3; ++y) {
        const uint8_t* row = bmp->data() + 54 + (2 - y) * rowSize;
        EXPECT_EQ(row[15], 0);
        for (int x = 0; x < 5; ++x) {
            // What the 16-bit 565 buffer kept of the colour the program wrote.
            const uint8_t red = (x * 50) & 0xF8, green = (y * 100) & 0xFC, blue = 0x40;
            EXPECT_EQ(row[x * 3], blue);
            EXPECT_EQ(row[x * 3 + 1], green);
            EXPECT_EQ(row[x * 3 + 2], red);
            expectedRgb += {static_cast<char>(red), static_cast<char>(green), static_cast<char>(blue)};
        }
    }
    EXPECT_EQ(rgbOf(dir + "/small.bmp"), expectedRgb);
}

}  // namespace

// A font file that a program loads is found later by its family name. The
// program sees only the Liberation faces, so the family name alone first
// gets a substitute.
TEST(GraphicsCommands, LoadedFontFileIsFoundByItsFamilyName) {
    const std::string dir = makeTempDir();
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", dir + "/copied-face.ttf");
    const std::string config = dir + "/fonts.conf";
    const std::string text =
        "<fontconfig><dir>/usr/share/fonts/truetype/liberation</dir><cachedir>" + dir + "/cache</cachedir></fontconfig>";
    ASSERT_TRUE(host::writeWholeFile(config, std::vector<uint8_t>(text.begin(), text.end())));
    ProcessOptions options;
    options.env = {"FONTCONFIG_FILE=" + config, "KORVO_FONT_FAMILY=DejaVu Sans Mono",
                   "KORVO_FONT_FILE=" + dir + "/copied-face.ttf"};
    ProcessResult r = runProcess({modulePath("gfx_font_family")}, options);
    EXPECT_EQ(r.err, "Error!: file=1 before=0 after=1\n");
    EXPECT_EQ(r.exitCode, 0);
}
