// Loading real image files that others made: PNG, JPEG, BMP and TGA from the
// Debian package gdk-pixbuf-tests, checked against ImageMagick's decoding.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hostlayer/base/files.h"
#include "runtime/platform/graphics/gxsurfaces.h"
#include "tests/platform/graphics_fixture.h"
#include "tests/support/process_runner.h"

namespace {

namespace fs = std::filesystem;
using host::PixelLayout;

const std::string kImages = "/usr/libexec/installed-tests/gdk-pixbuf/";

std::string image(const std::string& name) {
    const std::string path = kImages + name;
    EXPECT_TRUE(fs::exists(path)) << path << " is missing: scripts/setup installs gdk-pixbuf-tests";
    return path;
}

// ImageMagick's decoding as rows of RGBA bytes, top row first. A TGA file is
// compared with the PNG that its package gives as its true picture, since
// ImageMagick keeps a TGA file's orientation apart from its pixels.
std::string referencePixels(const std::string& path) {
    const std::string source = fs::path(path).extension() == ".tga" ? path + ".ref.png" : path;
    ProcessResult r = runProcess({"/usr/bin/convert", source, "-depth", "8", "rgba:-"});
    EXPECT_EQ(r.exitCode, 0) << r.err << " (scripts/setup installs imagemagick)";
    return r.out;
}

struct Loaded {
    std::shared_ptr<host::Surface> surface;
    uint32_t at(int x, int y) const {
        return gxPixelFormat(surface->layout()).point(surface->row(y) + x * surface->layout().bytesPerPixel());
    }
};

Loaded load(const std::string& path, int flags, const gxGraphics& gfx) {
    return {loadSurface(path, flags, gfx)};
}

TEST(ImageLoading, RealFilesMatchAnIndependentDecoder) {
    auto gfx = makeDevice(8, 8, PixelLayout::x8r8g8b8());
    struct Case {
        const char* file;
        int tolerance;  // per channel; decoders of lossy data round differently
    } cases[] = {
        {"test-images/reftests/tga/gtk-logo-24bpp-top-left.tga", 0},
        {"test-images/reftests/tga/gtk-logo-rle-24bpp-bottom-left.tga", 0},
        {"test-images/reftests/tga/gtk-logo-cmap-8bpp-bottom-left.tga", 0},
        {"test-images/reftests/tga/gtk-logo-rle-32bpp-top-left.tga", 0},
        {"test-images/reftests/tga/gtk-logo-24bpp-top-left.tga.ref.png", 0},
        {"test-images/randomly-modified/valid.1.bmp", 0},
        {"test-images/randomly-modified/valid.1.jpeg", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = image(c.file);
        const std::string ref = referencePixels(path);
        Loaded img = load(path, 0, *gfx);
        ASSERT_TRUE(img.surface);
        const int w = img.surface->width(), h = img.surface->height();
        ASSERT_EQ(ref.size(), static_cast<size_t>(w) * h * 4);
        int worst = 0;
        double total = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t argb = img.at(x, y);
                ASSERT_EQ(argb >> 24, 0xFFu);  // no alpha asked for: opaque
                const uint8_t* p = reinterpret_cast<const uint8_t*>(ref.data()) + (y * w + x) * 4;
                if (p[3] == 0) continue;  // ImageMagick may drop the colour of clear pixels
                const int d[3] = {std::abs(int((argb >> 16) & 255) - p[0]), std::abs(int((argb >> 8) & 255) - p[1]),
                                  std::abs(int(argb & 255) - p[2])};
                for (int v : d) {
                    worst = std::max(worst, v);
                    total += v;
                }
            }
        EXPECT_LE(worst, c.tolerance);
        EXPECT_LE(total / (w * h * 3), c.tolerance / 4.0);
    }
}

TEST(ImageLoading, AlphaRules) {
    auto gfx = makeDevice(8, 8, PixelLayout::x8r8g8b8());
    const std::string withAlpha = image("test-images/reftests/tga/gtk-logo-32bpp-top-left.tga");
    const std::string opaque = image("test-images/reftests/tga/gtk-logo-24bpp-top-left.tga");
    const std::string ref = referencePixels(withAlpha);
    const int argbFlags = 0x40000;  // keeps 32-bit ARGB in memory

    Loaded kept = load(withAlpha, argbFlags | 2, *gfx);  // alpha: the file's own
    Loaded keyed = load(withAlpha, argbFlags | 2 | 4, *gfx);
    Loaded solid = load(withAlpha, argbFlags, *gfx);
    ASSERT_TRUE(kept.surface && keyed.surface && solid.surface);
    int clear = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const uint8_t alpha = static_cast<uint8_t>(ref[(y * 48 + x) * 4 + 3]);
            EXPECT_EQ(kept.at(x, y) >> 24, alpha);
            clear += alpha == 0;
            EXPECT_EQ(solid.at(x, y) >> 24, 0xFFu);
            const uint32_t rgb = keyed.at(x, y) & 0xFFFFFF;
            EXPECT_EQ(keyed.at(x, y) >> 24, rgb ? 0xFFu : 0u);  // black alone is clear
        }
    EXPECT_GT(clear, 0);

    // Without alpha in the file: alpha from the brightness, colour white
    // unless colour is asked for too.
    Loaded white = load(opaque, argbFlags | 2, *gfx);
    Loaded coloured = load(opaque, argbFlags | 2 | 1, *gfx);
    Loaded plain = load(opaque, argbFlags, *gfx);
    ASSERT_TRUE(white.surface && coloured.surface && plain.surface);
    for (int y = 0; y < 48; y += 5)
        for (int x = 0; x < 48; x += 3) {
            const uint32_t c = plain.at(x, y) & 0xFFFFFF;
            const uint32_t alpha = (((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255)) / 3;
            EXPECT_EQ(white.at(x, y), (alpha << 24) | 0xFFFFFF);
            EXPECT_EQ(coloured.at(x, y), (alpha << 24) | c);
        }
}

TEST(ImageLoading, TexturesAreFittedAndScreenSurfacesConverted) {
    auto gfx = makeDevice(8, 8, PixelLayout::r5g6b5());
    const std::string path = image("test-images/reftests/tga/gtk-logo-24bpp-top-left.tga");
    Loaded plain = load(path, 0, *gfx);
    ASSERT_TRUE(plain.surface);
    EXPECT_EQ(plain.surface->layout(), PixelLayout::r5g6b5());
    Loaded argb = load(path, 0x40000, *gfx);
    EXPECT_EQ(plain.at(20, 20), gxPixelFormat(PixelLayout::r5g6b5()).toArgb(
                                    gxPixelFormat(PixelLayout::r5g6b5()).toSurface(argb.at(20, 20))));
    Loaded texture = load(path, 0x10001, *gfx);
    ASSERT_TRUE(texture.surface);
    EXPECT_EQ(texture.surface->width(), 64);  // 48 fitted to a power of two
    EXPECT_EQ(texture.surface->height(), 64);
}

TEST(ImageLoading, CorruptAndTruncatedFilesLoadAsNothing) {
    auto gfx = makeDevice(8, 8, PixelLayout::x8r8g8b8());
    const char* broken[] = {
        "test-images/fail/CVE-2017-2862.jpg",   "test-images/fail/DoS.tga",
        "test-images/fail/androstanRezeptor.tga", "test-images/fail/overflow.tga",
        "test-images/fail/empty-file.tga",      "test-images/fail/invalid.1.png",
        "test-images/fail/bug793470-crasher.png", "test-images/fail/bug777315.bmp",
        "test-images/fail/invalid.1.bmp",        "test-images/reftests/rle-too-many-pixels.tga",
        "issue205.jpg",  // claims 64250 x 64250 pixels
    };
    for (const char* name : broken) EXPECT_FALSE(loadSurface(image(name), 0, *gfx)) << name;

    const std::string dir = makeTempDir();
    const char* whole[] = {"test-images/reftests/tga/gtk-logo-24bpp-top-left.tga",
                           "test-images/reftests/tga/gtk-logo-rle-32bpp-top-left.tga",
                           "test-images/reftests/tga/gtk-logo-24bpp-top-left.tga.ref.png",
                           "test-images/randomly-modified/valid.1.bmp", "dpi.jpeg"};
    for (const char* name : whole) {
        auto bytes = host::readWholeFile(image(name));
        ASSERT_TRUE(bytes);
        const std::string ext = fs::path(name).extension().string();
        const std::string half = dir + "/half" + ext;
        host::writeWholeFile(half, std::vector<uint8_t>(bytes->begin(), bytes->begin() + bytes->size() / 2));
        EXPECT_FALSE(loadSurface(half, 0, *gfx)) << "half of " << name;
    }
    EXPECT_FALSE(loadSurface(dir + "/no-such-file.png", 0, *gfx));
    EXPECT_FALSE(loadSurface(dir, 0, *gfx));  // a folder
}

// A file made by ImageMagick from one of the package's pictures.
std::string converted(const std::string& dir, const std::string& source, const std::string& target) {
    const std::string out = dir + "/" + target;
    const std::string format = target.substr(0, target.find(':') + 1);
    ProcessResult r = runProcess({"/usr/bin/convert", source, target.find(':') == std::string::npos ? out : target});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return format.empty() ? out : target.substr(format.size());
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    host::writeWholeFile(path, bytes);
}

TEST(ImageLoading, GifPicturesMatchAnIndependentDecoder) {
    auto gfx = makeDevice(8, 8, PixelLayout::x8r8g8b8());
    const std::string dir = makeTempDir();
    const std::string logo = image("test-images/reftests/tga/gtk-logo-24bpp-top-left.tga.ref.png");
    const std::string files[] = {
        image("aero.gif"),
        converted(dir, logo, "logo.gif"),
        dir + "/interlaced.gif",
    };
    ASSERT_EQ(runProcess({"/usr/bin/convert", logo, "-interlace", "GIF", files[2]}).exitCode, 0);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        // ImageMagick gives every frame of an animation: the first comes first.
        ProcessResult r = runProcess({"/usr/bin/convert", path + "[0]", "-depth", "8", "rgba:-"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        Loaded img = load(path, 0x40000, *gfx);
        Loaded withAlpha = load(path, 0x40000 | 2, *gfx);
        ASSERT_TRUE(img.surface && withAlpha.surface);
        const int w = img.surface->width(), h = img.surface->height();
        ASSERT_EQ(r.out.size(), static_cast<size_t>(w) * h * 4);
        const bool clearColour = path == files[0];
        int clear = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = reinterpret_cast<const uint8_t*>(r.out.data()) + (y * w + x) * 4;
                clear += p[3] == 0;
                // The file's own alpha where it names a clear colour.
                if (clearColour) {
                    ASSERT_EQ(withAlpha.at(x, y) >> 24, p[3]) << x << "," << y;
                }
                if (p[3] == 0) continue;
                ASSERT_EQ(img.at(x, y), 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2])
                    << x << "," << y;
            }
        EXPECT_EQ(clear > 0, clearColour);
    }
}

TEST(ImageLoading, SixteenBitChannelsBecomeEightBits) {
    auto gfx = makeDevice(8, 8, PixelLayout::x8r8g8b8());
    const std::string dir = makeTempDir();
    const std::string logo = image("test-images/reftests/tga/gtk-logo-24bpp-top-left.tga.ref.png");
    Loaded eight = load(logo, 0x40000, *gfx);
    ASSERT_TRUE(eight.surface);
    const std::string files[] = {converted(dir, logo, "PNG64:" + dir + "/logo16.png"),
                                 converted(dir, logo, "PNG48:" + dir + "/rgb16.png"), dir + "/logo16.tiff",
                                 dir + "/grey16.png"};
    ASSERT_EQ(runProcess({"/usr/bin/convert", logo, "-depth", "16", files[2]}).exitCode, 0);
    ASSERT_EQ(runProcess({"/usr/bin/convert", logo, "-colorspace", "Gray", "-depth", "16", files[3]}).exitCode, 0);
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        Loaded wide = load(path, 0x40000, *gfx);
        ASSERT_TRUE(wide.surface);
        ASSERT_EQ(wide.surface->width(), 48);
        if (path == files[3]) {
            const uint32_t c = wide.at(24, 24);
            EXPECT_EQ((c >> 16) & 255, c & 255);  // grey
            continue;
        }
        for (int y = 0; y < 48; y += 3)
            for (int x = 0; x < 48; x += 3) {
                const uint32_t a = eight.at(x, y), b = wide.at(x, y);
                for (int shift = 0; shift < 24; shift += 8)
                    ASSERT_LE(std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)), 1) << x << "," << y;
            }
    }
}

// A decoding as rows of RGBA bytes, top row first: ImageMagick's, or the
// PPM that a netpbm reader writes, through ImageMagick.
std::string decodedBy(const std::string& path, const std::string& netpbmReader = "") {
    ProcessResult r = netpbmReader.empty()
                          ? runProcess({"/usr/bin/convert", path, "-depth", "8", "rgba:-"})
                          : runProcess({"/bin/sh", "-c", netpbmReader + " \"$0\" | /usr/bin/convert - -depth 8 rgba:-", path});
    EXPECT_EQ(r.exitCode, 0) << r.err << " (scripts/setup installs imagemagick and netpbm)";
    return r.out;
}

// The largest difference of the colour channels, or of alpha, between a
// loaded picture and a reference decoding of the same file.
int worstDifference(const std::string& rgba, const Loaded& img, bool alpha) {
    const int w = img.surface->width(), h = img.surface->height();
    EXPECT_EQ(rgba.size(), static_cast<size_t>(w) * h * 4);
    if (rgba.size() != static_cast<size_t>(w) * h * 4) return 256;
    int worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = reinterpret_cast<const uint8_t*>(rgba.data()) + (y * w + x) * 4;
            const uint32_t argb = img.at(x, y);
            if (alpha) worst = std::max(worst, std::abs(int(argb >> 24) - p[3]));
            if (alpha || p[3] == 0) continue;  // the colour of clear pixels is anyone's
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int((argb >> (16 - 8 * c)) & 255) - p[c]));
        }
    return worst;
}

// The package's logo with its alpha, at an odd size: rows need padding.
std::string oddSizedLogo(const std::string& dir) {
    const std::string logo = dir + "/logo.png";
    EXPECT_EQ(runProcess({"/usr/bin/convert", image("test-images/reftests/tga/gtk-logo-32bpp-top-left.tga"),
                          "-resize", "37x29!", logo})
                  .exitCode,
              0);
    return logo;
}

// Writes a file with a tool (argv[0]); "$in" and "$out" in its arguments
// are replaced, and the output is taken from stdout when "$out" is absent.
void writeWith(std::vector<std::string> argv, const std::string& in, const std::string& out) {
    bool toStdout = true;
    for (std::string& a : argv) {
        if (a == "$in") a = in;
        if (const size_t at = a.find("$out"); at != std::string::npos) a.replace(at, 4, out), toStdout = false;
    }
    ProcessResult r = runProcess(argv);
    ASSERT_EQ(r.exitCode, 0) << argv[0] << ": " << r.err << " (scripts/setup installs it)";
    if (toStdout) host::writeWholeFile(out, std::vector<uint8_t>(r.out.begin(), r.out.end()));
}

// The file cut short loads as nothing.
void expectCutFileFails(const std::string& path, double keep, const gxGraphics& gfx) {
    auto bytes = host::readWholeFile(path);
    ASSERT_TRUE(bytes);
    const std::string cut = path + ".cut" + fs::path(path).extension().string();
    host::writeWholeFile(cut, std::vector<uint8_t>(bytes->begin(), bytes->begin() + size_t(bytes->size() * keep)));
    EXPECT_FALSE(loadSurface(cut, 0, gfx)) << "cut " << path;
}

const std::string kPil = "import sys; from PIL import Image; Image.open(sys.argv[1]).convert(sys.argv[2]).save(sys.argv[3])";

// BMP files as ImageMagick writes them by default (the larger info headers
// with colour and alpha masks) and as PIL writes them.
TEST(ImageLoading, BmpFilesOfEveryHeaderMatchAnIndependentDecoder) {
    auto gfx = makeDevice(8, 8, PixelLayout::x8r8g8b8());
    const std::string dir = makeTempDir();
    const std::string logo = oddSizedLogo(dir);
    struct Case {
        std::string name;
        std::vector<std::string> writer;
        // Per channel; masks of fewer than 8 bits are scaled differently by
        // the reference, which reads 1-bit alpha as half.
        int tolerance;
        int alphaTolerance;  // -1: the file has no alpha
    } cases[] = {
        {"rgb.bmp", {"/usr/bin/convert", "$in", "-alpha", "off", "$out"}, 0, -1},
        {"rgba.bmp", {"/usr/bin/convert", "$in", "$out"}, 0, 0},
        {"rle8.bmp", {"/usr/bin/convert", "$in", "-alpha", "off", "-colors", "200", "-type", "palette", "$out"}, 0, -1},
        {"plain8.bmp", {"/usr/bin/convert", "$in", "-alpha", "off", "-type", "palette", "-compress", "none", "$out"}, 0, -1},
        {"four-bit.bmp", {"/usr/bin/convert", "$in", "-alpha", "off", "-colors", "16", "-type", "palette", "$out"}, 0, -1},
        {"bilevel.bmp", {"/usr/bin/convert", "$in", "-type", "bilevel", "$out"}, 0, -1},
        {"argb4444.bmp", {"/usr/bin/convert", "$in", "-define", "bmp:subtype=ARGB4444", "$out"}, 15, 15},
        {"argb1555.bmp", {"/usr/bin/convert", "$in", "-define", "bmp:subtype=ARGB1555", "$out"}, 2, 127},
        {"rgb565.bmp", {"/usr/bin/convert", "$in", "-alpha", "off", "-define", "bmp:subtype=RGB565", "$out"}, 2, -1},
        {"pil-rgb.bmp", {"/usr/bin/python3", "-c", kPil, "$in", "RGB", "$out"}, 0, -1},
        {"pil-palette.bmp", {"/usr/bin/python3", "-c", kPil, "$in", "P", "$out"}, 0, -1},
        {"pil-bilevel.bmp", {"/usr/bin/python3", "-c", kPil, "$in", "1", "$out"}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        writeWith(c.writer, logo, path);
        const bool alpha = c.alphaTolerance >= 0;
        Loaded img = load(path, 0x40000 | (alpha ? 2 : 0), *gfx);
        ASSERT_TRUE(img.surface);
        ASSERT_EQ(img.surface->width(), 37);
        ASSERT_EQ(img.surface->height(), 29);
        const std::string reference = decodedBy(path);
        EXPECT_LE(worstDifference(reference, img, false), c.tolerance);
        if (alpha) {
            EXPECT_LE(worstDifference(reference, img, true), c.alphaTolerance);
        }
        expectCutFileFails(path, 2.0 / 3, *gfx);
    }
}

// PCX files of every depth from three encoders, and IFF pictures, checked
// against netpbm's readers; cut short, they load as nothing.
TEST(ImageLoading, PcxAndIffPicturesMatchAnIndependentDecoder) {
    auto gfx = makeDevice(8, 8, PixelLayout::x8r8g8b8());
    const std::string dir = makeTempDir();
    const std::string logo = oddSizedLogo(dir);
    // Sources for netpbm's writers: the logo in 2, 16, 200 and all its colours.
    const auto ppm = [&](const std::string& colours) {
        const std::string out = dir + "/" + colours + ".ppm";
        writeWith({"/usr/bin/convert", "$in", "-alpha", "off", "-colors", colours, "ppm:$out"}, logo, out);
        return out;
    };
    const std::string full = ppm("65536"), colours200 = ppm("200"), colours16 = ppm("16"), colours2 = ppm("2");
    writeWith({"/usr/bin/convert", "$in", "-alpha", "extract", "-threshold", "50%", "pbm:$out"}, logo,
              dir + "/mask.pbm");
    struct Case {
        std::string name, source;
        std::vector<std::string> writer;
    } cases[] = {
        {"magick8.pcx", logo, {"/usr/bin/convert", "$in", "-alpha", "off", "-type", "palette", "$out"}},
        {"magick24.pcx", logo, {"/usr/bin/convert", "$in", "-alpha", "off", "$out"}},
        {"pil1.pcx", logo, {"/usr/bin/python3", "-c", kPil, "$in", "1", "$out"}},
        {"pil-grey.pcx", logo, {"/usr/bin/python3", "-c", kPil, "$in", "L", "$out"}},
        {"pil8.pcx", logo, {"/usr/bin/python3", "-c", kPil, "$in", "P", "$out"}},
        {"pil24.pcx", logo, {"/usr/bin/python3", "-c", kPil, "$in", "RGB", "$out"}},
        {"netpbm2.pcx", colours2, {"/usr/bin/ppmtopcx", "$in"}},
        {"netpbm16.pcx", colours16, {"/usr/bin/ppmtopcx", "$in"}},
        {"netpbm24.pcx", full, {"/usr/bin/ppmtopcx", "-24bit", "$in"}},
        {"cmap16.iff", colours16, {"/usr/bin/ppmtoilbm", "$in"}},
        {"cmap200.iff", colours200, {"/usr/bin/ppmtoilbm", "-maxplanes", "8", "$in"}},
        {"plain.iff", colours16, {"/usr/bin/ppmtoilbm", "-nocompress", "$in"}},
        {"deep.iff", full, {"/usr/bin/ppmtoilbm", "$in"}},
        {"ham6.iff", full, {"/usr/bin/ppmtoilbm", "-ham6", "$in"}},
        {"ham8.iff", full, {"/usr/bin/ppmtoilbm", "-ham8", "$in"}},
        {"clear-colour.iff", colours16, {"/usr/bin/ppmtoilbm", "-transparent", "black", "$in"}},
        {"mask-plane.iff", colours16, {"/usr/bin/ppmtoilbm", "-maskfile", dir + "/mask.pbm", "$in"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        writeWith(c.writer, c.source, path);
        Loaded img = load(path, 0x40000, *gfx);
        ASSERT_TRUE(img.surface);
        ASSERT_EQ(img.surface->width(), 37);
        ASSERT_EQ(img.surface->height(), 29);
        const bool pcx = fs::path(path).extension() == ".pcx";
        EXPECT_EQ(worstDifference(decodedBy(path, pcx ? "/usr/bin/pcxtoppm" : "/usr/bin/ilbmtoppm"), img, false), 0);
        expectCutFileFails(path, 0.3, *gfx);  // through the pixels, before an 8-bit palette
    }
}

// An 8-bit PCX picture keeps its 256 colours after its pixels: cut anywhere,
// through the pixels or the colours, or without the colours at all, it
// loads as nothing rather than as a grey picture.
TEST(ImageLoading, EightBitPcxWithoutItsWholePaletteLoadsAsNothing) {
    auto gfx = makeDevice(8, 8, PixelLayout::x8r8g8b8());
    const std::string dir = makeTempDir();
    const std::string logo = oddSizedLogo(dir);
    const std::pair<std::string, std::vector<std::string>> writers[] = {
        {"magick8.pcx", {"/usr/bin/convert", "$in", "-alpha", "off", "-type", "palette", "$out"}},
        {"pil-grey.pcx", {"/usr/bin/python3", "-c", kPil, "$in", "L", "$out"}},
    };
    for (const auto& [name, writer] : writers) {
        SCOPED_TRACE(name);
        const std::string whole = dir + "/" + name;
        writeWith(writer, logo, whole);
        ASSERT_TRUE(loadSurface(whole, 0, *gfx));
        const auto bytes = host::readWholeFile(whole);
        ASSERT_TRUE(bytes && bytes->size() > 128 + 769);
        std::vector<size_t> cuts = {bytes->size() - 769, bytes->size() - 768, bytes->size() - 1};
        for (int part = 1; part < 40; ++part) cuts.push_back(128 + (bytes->size() - 128) * part / 40);
        for (size_t cut : cuts) {
            const std::string path = dir + "/cut" + std::to_string(cut) + ".pcx";
            writeBytes(path, std::vector<uint8_t>(bytes->begin(), bytes->begin() + cut));
            EXPECT_FALSE(loadSurface(path, 0, *gfx)) << "cut at " << cut << " of " << bytes->size();
        }
    }
}

// Files that made decoders of the image library corrupt memory or never
// finish: each loads as nothing, and quickly.
TEST(ImageLoading, HostileFilesLoadAsNothing) {
    auto gfx = makeDevice(8, 8, PixelLayout::x8r8g8b8());
    const std::string dir = makeTempDir();
    const std::string logo = image("test-images/reftests/tga/gtk-logo-24bpp-top-left.tga.ref.png");
    std::vector<std::string> hostile = {image("test-images/fail/issue-95-too-short.xpm"),
                                        image("test-images/fail/issue-95-too-narrow.xpm"),
                                        image("test-images/fail/hang_114.gif"),
                                        image("test-images/fail/overflow-codes.gif")};
    // Cuts through the pixel data of a PSD, an XBM and a GIF; and whole PSD,
    // XBM and XPM files, whose decoders are not used at all.
    for (const char* name : {"logo.psd", "logo.xbm", "logo.xpm", "logo.gif"}) {
        const std::string whole = converted(dir, logo, name);
        auto bytes = host::readWholeFile(whole);
        ASSERT_TRUE(bytes);
        for (size_t cut : {bytes->size() * 3 / 4, bytes->size() / 2, bytes->size() / 4}) {
            const std::string path = dir + "/cut" + std::to_string(cut) + "-" + name;
            writeBytes(path, std::vector<uint8_t>(bytes->begin(), bytes->begin() + cut));
            hostile.push_back(path);
        }
        if (std::string(name) != "logo.gif") hostile.push_back(whole);
    }
    // 29 bytes: an interlaced GIF picture whose colour table runs past the end.
    const std::vector<uint8_t> shortTable = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0x00, 0, 0,
                                             ',', 0, 0, 0, 0, 4, 0, 4, 0, 0xC7, 1, 2, 3, 4, 5, 6};
    writeBytes(dir + "/short-table.gif", shortTable);
    hostile.push_back(dir + "/short-table.gif");
    for (const std::string& path : hostile) EXPECT_FALSE(loadSurface(path, 0, *gfx)) << path;
}

TEST(ImageLoading, TypeComesFromContentThenExtension) {
    auto gfx = makeDevice(8, 8, PixelLayout::x8r8g8b8());
    const std::string dir = makeTempDir();
    // A PNG named .bmp is still a PNG; a TGA file, which has no signature, is
    // known by its extension.
    fs::copy_file(image("test-images/reftests/tga/gtk-logo-24bpp-top-left.tga.ref.png"), dir + "/logo.bmp");
    EXPECT_TRUE(loadSurface(dir + "/logo.bmp", 0, *gfx));
    fs::copy_file(image("test-images/reftests/tga/gtk-logo-24bpp-top-left.tga"), dir + "/logo.tga");
    EXPECT_TRUE(loadSurface(dir + "/logo.tga", 0, *gfx));
}

}  // namespace
