// The transform and BMP writer that the buffer and image commands share.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "hostlayer/base/files.h"
#include "runtime/platform/graphics/graphics_state.h"
#include "tests/platform/graphics_fixture.h"
#include "tests/support/process_runner.h"

namespace {

using host::PixelLayout;

class CanvasRoutines : public ::testing::Test {
protected:
    // transformCanvas takes no device argument, so the fixture puts one in the global
    // graphicsState. The filter starts off, so the tests read exact source pixels.
    void SetUp() override {
        gfx = makeDevice(64, 64, PixelLayout::x8r8g8b8());
        graphicsState.gfx = gfx.get();
        graphicsState.tformFilter = false;
    }
    // Resets the shared state while the device still exists. Otherwise graphicsState would keep a
    // pointer to a destroyed device, and a filter switched on by one test would carry over.
    void TearDown() override { graphicsState = GraphicsState{}; }

    std::unique_ptr<gxGraphics> gfx;
};

TEST_F(CanvasRoutines, ScalingAndRotatingAboutTheHandle) {
    gxCanvas* src = gfx->createCanvas(4, 2, 0);
    // Each pixel holds its own position, y in the green byte and x in the blue, so 0xFF000103 can
    // only be source (3, 1).
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) src->setPixel(x, y, 0xFF000000u | (y << 8) | x);

    // Twice as wide and three times as high: 4 x 2 becomes 8 x 6. Target (7, 5) reads source (7 /
    // 2, 5 / 3) = (3, 1), and (2, 2) reads (1, 0).
    gxCanvas* scaled = transformCanvas(src, 2, 0, 0, 3, 0, 0);
    ASSERT_EQ(scaled->getWidth(), 8);
    ASSERT_EQ(scaled->getHeight(), 6);
    EXPECT_EQ(scaled->getPixel(7, 5), 0xFF000103u);
    EXPECT_EQ(scaled->getPixel(2, 2), 0xFF000001u);
    int hx, hy;
    scaled->getHandle(&hx, &hy);
    EXPECT_EQ(hx, 0);
    EXPECT_EQ(hy, 0);

    // A quarter turn about the handle (2, 1): the result is 2 x 4, its
    // handle where the source's went.
    src->setMask(0x00FF00FF);
    // Source (x, y) lands at (1 - y, x), so the top row becomes the right column and the handle
    // (2, 1) moves to (1, 2). The mask set on the source carries over, with its alpha read as FF.
    gxCanvas* turned = transformCanvas(src, 0, -1, 1, 0, 2, 1);
    ASSERT_EQ(turned->getWidth(), 2);
    ASSERT_EQ(turned->getHeight(), 4);
    turned->getHandle(&hx, &hy);
    EXPECT_EQ(hx, 1);
    EXPECT_EQ(hy, 2);
    EXPECT_EQ(turned->getMask(), 0xFFFF00FFu);
    EXPECT_EQ(turned->getPixel(1, 0), 0xFF000000u);  // source (0, 0)
    EXPECT_EQ(turned->getPixel(0, 0), 0xFF000100u);  // source (0, 1)
    EXPECT_EQ(turned->getPixel(1, 3), 0xFF000003u);  // source (3, 0)

    // With the filter, a scale of 1 reads every pixel back unchanged.
    graphicsState.tformFilter = true;
    gxCanvas* same = transformCanvas(src, 1, 0, 0, 1, 0, 0);
    EXPECT_EQ(same->getPixel(3, 1), 0xFF000103u);
}

TEST_F(CanvasRoutines, TransformsThatLeaveNoCanvasGiveOnePixel) {
    gxCanvas* src = gfx->createCanvas(4, 4, 0);
    // A width scaled to nothing, a size of four million pixels a side, and a value that is not a
    // number. Each must still give a canvas that the device owns, not null.
    for (auto m : {std::array<float, 4>{0, 0, 0, 1}, std::array<float, 4>{1e6f, 0, 0, 1e6f},
                   std::array<float, 4>{NAN, 0, 0, 1}}) {
        gxCanvas* c = transformCanvas(src, m[0], m[1], m[2], m[3], 0, 0);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->getWidth(), 1);
        EXPECT_EQ(c->getHeight(), 1);
        EXPECT_TRUE(gfx->verifyCanvas(c));
    }
}

TEST_F(CanvasRoutines, BmpRowsArePaddedToFourBytes) {
    const std::string dir = makeTempDir();
    // Pairs of width and expected row size: three bytes a pixel, rounded up to a multiple of four.
    // Width 3 needs 9 bytes and takes 12, so its file has 54 + 2 * 12 = 78 bytes.
    for (auto [w, rowSize] : {std::pair{1, 4}, std::pair{4, 12}, std::pair{3, 12}, std::pair{2, 8}}) {
        gxCanvas* c = gfx->createCanvas(w, 2, 0);
        c->setViewport(0, 0, 1, 1);  // the whole surface is written regardless
        c->setOrigin(5, 5);
        const std::string path = dir + "/w" + std::to_string(w) + ".bmp";
        ASSERT_TRUE(saveCanvasBmp(c, path));
        auto bytes = host::readWholeFile(path);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->size(), 54u + 2 * rowSize) << w;
    }
    EXPECT_FALSE(saveCanvasBmp(gfx->getFrontCanvas(), dir + "/missing/dir/x.bmp"));
}

}  // namespace
