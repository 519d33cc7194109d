// The image commands: loading strips, masked drawing, handles, transforms,
// collision by image handle and handles that are not (or no longer) images.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <fstream>

#include "hostlayer/base/files.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "tests/graphics2d/graphics_program.h"
#include "tests/support/process_runner.h"

namespace {

using gfx_test::command;
using gfx_test::errorOf;
using gfx_test::run;
using gfx_test::str;

// The text spells out the command and its parameters, and the template arguments give the same
// types in the same order, return type first: % goes with int, # with float, $ with krStr*. A name
// without a leading % returns nothing. Keep the two in step. Every argument is passed, so defaults
// such as frames=1 play no part.
auto createImage = [](int w, int h, int frames) { return command<int, int, int, int>("%CreateImage%width%height%frames=1")(w, h, frames); };
auto imageBuffer = [](int image, int frame) { return command<int, int, int>("%ImageBuffer%image%frame=0")(image, frame); };
auto setBuffer = [](int buffer) { command<void, int>("SetBuffer%buffer")(buffer); };
auto backBuffer = [] { return command<int>("%BackBuffer")(); };
auto color = [](int r, int g, int b) { command<void, int, int, int>("Color%red%green%blue")(r, g, b); };
auto rect = [](int x, int y, int w, int h, int solid) { command<void, int, int, int, int, int>("Rect%x%y%width%height%solid=1")(x, y, w, h, solid); };
auto cls = [] { command<void>("Cls")(); };
auto saveImage = [](int image, const std::string& f, int frame) { return command<int, int, krStr*, int>("%SaveImage%image$bmpfile%frame=0")(image, str(f), frame); };
auto loadImage = [](const std::string& f) { return command<int, krStr*>("%LoadImage$bmpfile")(str(f)); };
auto loadAnim = [](const std::string& f, int cw, int ch, int first, int count) {
    return command<int, krStr*, int, int, int, int>("%LoadAnimImage$bmpfile%cellwidth%cellheight%first%count")(str(f), cw, ch, first, count);
};
auto imageWidth = [](int i) { return command<int, int>("%ImageWidth%image")(i); };
auto imageHeight = [](int i) { return command<int, int>("%ImageHeight%image")(i); };
auto xHandle = [](int i) { return command<int, int>("%ImageXHandle%image")(i); };
auto yHandle = [](int i) { return command<int, int>("%ImageYHandle%image")(i); };
auto handleImage = [](int i, int x, int y) { command<void, int, int, int>("HandleImage%image%x%y")(i, x, y); };
auto midHandle = [](int i) { command<void, int>("MidHandle%image")(i); };
auto maskImage = [](int i, int r, int g, int b) { command<void, int, int, int, int>("MaskImage%image%red%green%blue")(i, r, g, b); };
auto drawImage = [](int i, int x, int y, int f) { command<void, int, int, int, int>("DrawImage%image%x%y%frame=0")(i, x, y, f); };
auto freeImage = [](int i) { command<void, int>("FreeImage%image")(i); };
auto scaleImage = [](int i, float x, float y) { command<void, int, float, float>("ScaleImage%image#xscale#yscale")(i, x, y); };
auto resizeImage = [](int i, float w, float h) { command<void, int, float, float>("ResizeImage%image#width#height")(i, w, h); };
auto rotateImage = [](int i, float a) { command<void, int, float>("RotateImage%image#angle")(i, a); };
auto imagesCollide = [](int a, int x1, int y1, int f1, int b, int x2, int y2, int f2) {
    return command<int, int, int, int, int, int, int, int, int>("%ImagesCollide%image1%x1%y1%frame1%image2%x2%y2%frame2")(a, x1, y1, f1, b, x2, y2, f2);
};
auto imagesOverlap = [](int a, int x1, int y1, int b, int x2, int y2) {
    return command<int, int, int, int, int, int, int>("%ImagesOverlap%image1%x1%y1%image2%x2%y2")(a, x1, y1, b, x2, y2);
};

// A buffer handle is the canvas's address held in an int, so a cast turns it straight back; this
// works only where a pointer fits in an int. Masking off the top byte leaves 0xRRGGBB to compare.
uint32_t pixel(int buffer, int x, int y) {
    return reinterpret_cast<gxCanvas*>(buffer)->getPixel(x, y) & 0xFFFFFF;
}

// The bodies handed to run capture nothing, so what they share with the test around them lives at
// file scope.
std::string dir;
// Set by the last statement of a body and checked after run. An error that ends the program, or a
// failed ASSERT, which returns only from the body, leaves it false, so checks never reached cannot
// pass unnoticed.
bool ran = false;

// A 64 x 32 strip of 16 x 16 cells, cell k filled with red k * 16 + 8.
std::string makeStrip() {
    const std::string file = dir + "/strip.bmp";
    int strip = createImage(64, 32, 1);
    setBuffer(imageBuffer(strip, 0));
    for (int k = 0; k < 8; ++k) {
        // Cell 5, for example, gets red 5 * 16 + 8 = 88 and starts at (16, 16): column 5 % 4 = 1,
        // row 5 / 4 = 1. No two cells share a red, so a pixel tells its cell.
        color(k * 16 + 8, 0, 0);
        rect((k % 4) * 16, (k / 4) * 16, 16, 16, 1);
    }
    EXPECT_EQ(saveImage(strip, file, 0), 1);
    freeImage(strip);
    return file;
}

class ImageCommands : public ::testing::Test {
protected:
    void SetUp() override { dir = makeTempDir(); }
};

TEST_F(ImageCommands, ImagesTooLargeForMemoryAnswerZeroAtOnce) {
    ran = false;
    run([] {
        EXPECT_EQ(createImage(16384, 16384, 1000), 0);
        EXPECT_EQ(createImage(10000, 10000, 0x7FFFFFFF), 0);
        // Here even width times height overflows an int: cut to 32 bits, 0x7FFFFFFF * 0x7FFFFFFF
        // would be 1 and look like a tiny image.
        EXPECT_EQ(createImage(0x7FFFFFFF, 0x7FFFFFFF, 1), 0);
        // Only 200000 pixels, so it is the length of the side, not the memory, that gets this one
        // refused.
        EXPECT_EQ(createImage(100000, 2, 1), 0);  // wider than a surface can be
        int fits = createImage(64, 64, 3);
        EXPECT_NE(fits, 0);
        freeImage(fits);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

TEST_F(ImageCommands, LoadAnimImageCutsTheCells) {
    ran = false;
    run([] {
        const std::string file = makeStrip();
        int anim = loadAnim(file, 16, 16, 2, 6);
        ASSERT_NE(anim, 0);
        EXPECT_EQ(imageWidth(anim), 16);
        EXPECT_EQ(imageHeight(anim), 16);
        for (int f = 0; f < 6; ++f) {
            // Frame f is cell f + 2: frame 0 shows red 2 * 16 + 8 = 40 and frame 5 shows 120, from
            // the strip's last cell. Checking opposite corners catches a cut that is off by a
            // pixel.
            EXPECT_EQ(pixel(imageBuffer(anim, f), 0, 0), static_cast<uint32_t>((f + 2) * 16 + 8) << 16) << f;
            EXPECT_EQ(pixel(imageBuffer(anim, f), 15, 15), static_cast<uint32_t>((f + 2) * 16 + 8) << 16) << f;
        }
        // Cell sizes that divide nothing answer 0.
        EXPECT_EQ(loadAnim(file, 0, 16, 0, 1), 0);
        EXPECT_EQ(loadAnim(file, 16, -3, 0, 1), 0);
        // A corrupt file or one that is not there loads as 0.
        std::ofstream(dir + "/bad.bmp") << "BM this is no bitmap";
        EXPECT_EQ(loadImage(dir + "/bad.bmp"), 0);
        EXPECT_EQ(loadImage(dir + "/missing.bmp"), 0);
        EXPECT_EQ(loadAnim(dir + "/bad.bmp", 16, 16, 0, 1), 0);
        ran = true;
    });
    EXPECT_TRUE(ran);

    // The strip has 8 cells of 16 x 16. Six frames from cell 3 would need a cell 8, one past the
    // last, and a 40 x 40 cell does not fit into the height of 32 even once.
    const std::pair<std::function<void()>, const char*> errors[] = {
        {[] { loadAnim(makeStrip(), 16, 16, 3, 6); }, "Not enough frames in bitmap"},
        {[] { loadAnim(makeStrip(), 16, 16, -1, 1); }, "Illegal first frame"},
        {[] { loadAnim(makeStrip(), 16, 16, 0, 0); }, "Illegal frame count"},
        {[] { loadAnim(makeStrip(), 40, 40, 0, 1); }, "Not enough frames in bitmap"},
    };
    for (const auto& [body, message] : errors) {
        // The body given to run has no captures, so the row's function reaches it through a
        // static. The assignment is separate because a static's initialiser runs only the first
        // time round.
        static std::function<void()> current;
        current = body;
        EXPECT_EQ(errorOf(run([] { current(); })), message);
    }
}

TEST_F(ImageCommands, MaskedDrawingHandlesAndCollisionAgree) {
    ran = false;
    run([] {
        setBuffer(backBuffer());
        // Cls does not clear to this drawing colour: the hole at (11, 11) later reads 0, not
        // 0x000028.
        color(0, 0, 40);
        cls();
        // A 4 x 4 sprite: red with a magenta hole at (1, 1).
        int sprite = createImage(4, 4, 1);
        // Drawing goes to the current buffer, so a sprite is painted by making its frame that
        // buffer; the back buffer must be set again before DrawImage.
        setBuffer(imageBuffer(sprite, 0));
        color(255, 0, 0);
        rect(0, 0, 4, 4, 1);
        color(255, 0, 255);
        rect(1, 1, 1, 1, 1);
        maskImage(sprite, 255, 0, 255);
        setBuffer(backBuffer());
        drawImage(sprite, 10, 10, 0);
        const int back = backBuffer();
        EXPECT_EQ(pixel(back, 10, 10), 0xFF0000u);
        EXPECT_EQ(pixel(back, 11, 11), 0u) << "the mask colour is left out";
        EXPECT_EQ(pixel(back, 13, 13), 0xFF0000u);

        // A handle shifts drawing and collision alike.
        handleImage(sprite, 2, 2);
        EXPECT_EQ(xHandle(sprite), 2);
        drawImage(sprite, 30, 30, 0);
        // With the handle at (2, 2), drawing at (30, 30) puts the top-left pixel at 28 and the
        // hole at 29 on both axes.
        EXPECT_EQ(pixel(back, 28, 28), 0xFF0000u);
        EXPECT_EQ(pixel(back, 29, 29), 0u);
        int dot = createImage(1, 1, 1);
        setBuffer(imageBuffer(dot, 0));
        color(0, 255, 0);
        rect(0, 0, 1, 1, 1);
        setBuffer(back);
        EXPECT_EQ(imagesCollide(sprite, 30, 30, 0, dot, 28, 28, 0), 1);
        EXPECT_EQ(imagesCollide(sprite, 30, 30, 0, dot, 29, 29, 0), 0) << "the hole";
        // ImagesOverlap compares the rectangles alone, so the hole that ImagesCollide passes over
        // counts here.
        EXPECT_EQ(imagesOverlap(sprite, 30, 30, dot, 29, 29), 1);
        // The sprite covers columns 28 to 31, so 32 is the first one clear of it.
        EXPECT_EQ(imagesCollide(sprite, 30, 30, 0, dot, 32, 30, 0), 0);
        midHandle(sprite);
        EXPECT_EQ(xHandle(sprite), 2);
        EXPECT_EQ(yHandle(sprite), 2);

        // Transforms give the sizes and handles of the transformed frame.
        int a = createImage(10, 20, 1);
        handleImage(a, 5, 10);
        scaleImage(a, 2, 2);
        EXPECT_EQ(imageWidth(a), 20);
        EXPECT_EQ(imageHeight(a), 40);
        EXPECT_EQ(xHandle(a), 10);
        EXPECT_EQ(yHandle(a), 20);
        // ResizeImage takes a size in pixels where ScaleImage takes factors, so 20 x 40 becomes
        // just 30 x 10.
        resizeImage(a, 30, 10);
        EXPECT_EQ(imageWidth(a), 30);
        EXPECT_EQ(imageHeight(a), 10);
        int r = createImage(10, 20, 1);
        rotateImage(r, 90);
        // The single-precision cosine of 90 degrees is not quite 0: the
        // bounds are floored and ceiled, so the box gains a row above.
        EXPECT_EQ(imageWidth(r), 20);
        EXPECT_EQ(imageHeight(r), 11);
        // The handle was the corner (0, 0). The quarter turn carries it to the right edge, x = 20,
        // and the extra row above moves it down to y = 1.
        EXPECT_EQ(xHandle(r), 20);
        EXPECT_EQ(yHandle(r), 1);

        // Freed handles are no images: freeing again does nothing.
        freeImage(a);
        freeImage(a);
        freeImage(12345);
        ran = true;
    });
    EXPECT_TRUE(ran);

    // Drawing a freed image is an error that ends the run, whereas freeing it twice is not, so
    // each misuse gets a run of its own.
    EXPECT_EQ(errorOf(run([] {
                  int a = createImage(4, 4, 1);
                  freeImage(a);
                  drawImage(a, 0, 0, 0);
              })),
              "Image does not exist");
    // An image of 0 frames still gets a handle, but its width is asked of a frame, and there is no
    // frame 0.
    EXPECT_EQ(errorOf(run([] { imageWidth(createImage(4, 4, 0)); })), "Image frame out of range");
    EXPECT_EQ(errorOf(run([] { drawImage(createImage(4, 4, 2), 0, 0, -1); })), "Image frame out of range");
}

}  // namespace

namespace {

auto tileBlock = [](int i, int x, int y, int f) { command<void, int, int, int, int>("TileBlock%image%x=0%y=0%frame=0")(i, x, y, f); };
auto grabImage = [](int i, int x, int y, int f) { command<void, int, int, int, int>("GrabImage%image%x%y%frame=0")(i, x, y, f); };
auto drawBlock = [](int i, int x, int y, int f) { command<void, int, int, int, int>("DrawBlock%image%x%y%frame=0")(i, x, y, f); };
auto copyImage = [](int i) { return command<int, int>("%CopyImage%image")(i); };
auto plot = [](int x, int y) { command<void, int, int>("Plot%x%y")(x, y); };
auto colorRed = [] { return command<int>("%ColorRed")(); };
auto colorGreen = [] { return command<int>("%ColorGreen")(); };
auto rectsOverlap = [](int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2) {
    return command<int, int, int, int, int, int, int, int, int>("%RectsOverlap%x1%y1%width1%height1%x2%y2%width2%height2")(x1, y1, w1, h1, x2, y2, w2, h2);
};

TEST(ImageCommandsMore, TilesGrabsCopiesAndColours) {
    ran = false;
    run([] {
        const int back = backBuffer();
        setBuffer(back);
        // A 32 x 32 tile whose top-left pixel is white, the rest blue.
        int tile = createImage(32, 32, 1);
        setBuffer(imageBuffer(tile, 0));
        color(0, 0, 255);
        rect(0, 0, 32, 32, 1);
        color(255, 255, 255);
        plot(0, 0);
        setBuffer(back);
        tileBlock(tile, 5, 0, 0);
        // Tiles repeat every 32 pixels from (5, 0), so white corners show at x = 5, 37, 69 and on.
        // Row 32 starts the second row of tiles.
        for (int k = 0; k < 5; ++k) EXPECT_EQ(pixel(back, 5 + 32 * k, 32), 0xFFFFFFu) << k;
        // Column 4 belongs to the tile that starts at 5 - 32 = -27, as its last column, 31.
        EXPECT_EQ(pixel(back, 4, 0), 0x0000FFu) << "no gap left of the first corner";
        EXPECT_EQ(pixel(back, 6, 32), 0x0000FFu);

        // GrabImage then DrawBlock at the same place changes nothing.
        int grab = createImage(20, 20, 1);
        handleImage(grab, 3, 4);
        grabImage(grab, 40, 30, 0);
        // The frame holds the buffer from (40, 30) less the handle: the
        // tile corner at (37, 32) lands on the frame's (0, 6).
        EXPECT_EQ(pixel(imageBuffer(grab, 0), 0, 0), 0x0000FFu);
        EXPECT_EQ(pixel(imageBuffer(grab, 0), 0, 6), 0xFFFFFFu);
        color(1, 2, 3);
        // The grabbed area, from (40 - 3, 30 - 4), is painted over first; otherwise DrawBlock
        // could do nothing and the checks would still pass.
        rect(37, 26, 20, 20, 1);
        drawBlock(grab, 40, 30, 0);
        EXPECT_EQ(pixel(back, 37, 32), 0xFFFFFFu) << "the tiling is back";
        // The last pixel of the block, at 37 + 19 and 26 + 19.
        EXPECT_EQ(pixel(back, 56, 45), 0x0000FFu);

        // CopyImage keeps handles and mask colours.
        maskImage(grab, 1, 2, 3);
        int copy = copyImage(grab);
        EXPECT_EQ(xHandle(copy), 3);
        EXPECT_EQ(yHandle(copy), 4);
        EXPECT_EQ(xHandle(grab), 3);
        EXPECT_EQ(reinterpret_cast<gxCanvas*>(imageBuffer(copy, 0))->getMask() & 0xFFFFFF, 0x010203u);

        // Colours are not masked per channel; rectangles touching at an edge do not overlap.
        color(0, 300, 0);
        // 300 is 0x12C. Green keeps the low byte, 0x2C = 44, and the bit above it spills into red
        // as 1.
        EXPECT_EQ(colorRed(), 1);
        EXPECT_EQ(colorGreen(), 44);
        // The first rectangle covers columns 0 to 9 and the second starts at 10. In the next check
        // both hold the pixel (9, 9).
        EXPECT_EQ(rectsOverlap(0, 0, 10, 10, 10, 0, 5, 5), 0);
        EXPECT_EQ(rectsOverlap(0, 0, 10, 10, 9, 9, 5, 5), 1);
        // Edges near the end of the int range do not wrap.
        EXPECT_EQ(rectsOverlap(INT_MAX - 10, 0, 100, 10, INT_MAX - 5, 0, 10, 10), 1);
        // These lie at opposite ends of the range. In 32 bits the first one's right edge, INT_MAX
        // - 10 + 100, would wrap to INT_MIN + 89, down beside the second.
        EXPECT_EQ(rectsOverlap(INT_MAX - 10, 0, 100, 10, INT_MIN, 0, 10, 10), 0);
        ran = true;
    });
    EXPECT_TRUE(ran);
}

}  // namespace
