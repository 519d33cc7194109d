/*
 * Checks the graphics device and the surface helpers beneath it. The device tests cover which
 * canvases a device accepts as its own, when gamma ramps take effect, and how a flip differs
 * between window and full screen. The surface tests cover how sizes and flags decide the surface
 * that makeSurface returns, and how stretching and mip levels compute their pixels. makeSurface
 * needs a device because the layout it picks can depend on the screen's depth. Flags are given as
 * raw numbers, and their effect can be read from the tables and expected results.
 */
#include <gtest/gtest.h>

#include "runtime/platform/graphics/gxsurfaces.h"
#include "tests/platform/graphics_fixture.h"

namespace {

using host::PixelLayout;

TEST(GraphicsDevice, OwnsTheCanvasesItMakes) {
    auto gfx = makeDevice(32, 24, PixelLayout::x8r8g8b8());
    EXPECT_EQ(gfx->getWidth(), 32);
    EXPECT_EQ(gfx->getHeight(), 24);
    EXPECT_EQ(gfx->getDepth(), 32);
    EXPECT_TRUE(gfx->verifyCanvas(gfx->getFrontCanvas()));
    EXPECT_TRUE(gfx->verifyCanvas(gfx->getBackCanvas()));

    gxCanvas* c = gfx->createCanvas(7, 5, 0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->getWidth(), 7);
    EXPECT_EQ(c->getDepth(), 32);
    EXPECT_TRUE(gfx->verifyCanvas(c));
    // A zero, negative or oversized dimension gives null instead of a canvas.
    EXPECT_FALSE(gfx->createCanvas(0, 5, 0));
    EXPECT_FALSE(gfx->createCanvas(5, -1, 0));
    EXPECT_FALSE(gfx->createCanvas(100000, 1, 0));

    // A second device shows that ownership is per device: a live canvas of one is refused by the
    // other, and only its owner can free it.
    auto other = makeDevice(4, 4, PixelLayout::r5g6b5());
    gxCanvas* foreign = other->createCanvas(2, 2, 0);
    EXPECT_FALSE(gfx->verifyCanvas(foreign));
    gfx->freeCanvas(foreign);  // not ours: ignored
    EXPECT_TRUE(other->verifyCanvas(foreign));
    gfx->freeCanvas(gfx->getFrontCanvas());  // never freed this way
    EXPECT_TRUE(gfx->verifyCanvas(gfx->getFrontCanvas()));

    // After this c is good for nothing but asking verifyCanvas, which must deny it.
    gfx->freeCanvas(c);
    EXPECT_FALSE(gfx->verifyCanvas(c));
    EXPECT_FALSE(gfx->verifyCanvas(nullptr));

    // Fonts are the device's own; movies need a device that is not there.
    // Meshes come only with a scene.
    EXPECT_TRUE(gfx->verifyFont(gfx->getDefaultFont()));
    EXPECT_FALSE(gfx->openMovie("movie.avi"));
    EXPECT_FALSE(gfx->createMesh(10, 10, 0));
}

TEST(GraphicsDevice, GammaRampsAreStoredAndAppliedOnlyInFullScreen) {
    for (bool windowed : {true, false}) {
        auto gfx = makeDevice(8, 8, PixelLayout::x8r8g8b8(), windowed);
        // A new device starts with the identity ramp: entry i gives back i in all three channels.
        for (int i : {0, 1, 128, 255}) {
            float r, g, b;
            gfx->getGamma(i, i, i, &r, &g, &b);
            EXPECT_EQ(r, static_cast<float>(i));
            EXPECT_EQ(g, static_cast<float>(i));
            EXPECT_EQ(b, static_cast<float>(i));
        }
        // Only the low byte of an index counts, so 0x10B sets green entry 11. Levels from 0 to 255
        // are stored times 257, which takes 255 to exactly 65535.
        gfx->setGamma(10, 0x10B, 12, 255.0f, 100.6f, 0.0f);
        EXPECT_EQ(gfx->gammaRamp().red[10], 65535);
        EXPECT_EQ(gfx->gammaRamp().green[11], 25854);  // 100.6 x 257, truncated
        EXPECT_EQ(gfx->gammaRamp().blue[12], 0);
        float r, g, b;
        // Reading divides by 257 again: 25854 / 257 is about 100.599, hence the tolerance for
        // green.
        gfx->getGamma(10, 11, 12, &r, &g, &b);
        EXPECT_FLOAT_EQ(r, 255.0f);
        EXPECT_NEAR(g, 100.6f, 0.01f);
        EXPECT_EQ(b, 0.0f);

        // setGamma only stores the ramp. updateGamma applies it, and in a window even that leaves
        // nothing applied.
        EXPECT_FALSE(gfx->appliedGamma());
        gfx->updateGamma(false);
        if (windowed) {
            EXPECT_FALSE(gfx->appliedGamma());
        } else {
            ASSERT_TRUE(gfx->appliedGamma());
            EXPECT_EQ(gfx->appliedGamma()->red[10], 65535);
        }
    }
}

TEST(GraphicsDevice, FlipPresentsTheBackBuffer) {
    auto full = makeDevice(4, 4, PixelLayout::r5g6b5(), false);
    full->getBackCanvas()->setPixel(1, 1, 0xFFFFFFFF);
    EXPECT_EQ(full->getFrontCanvas()->getPixel(1, 1), 0xFF000000u);
    // In full screen the buffers are separate until the flip. Afterwards the front shows the white
    // pixel, and the back reads black, as the front did before.
    full->flip(true);
    EXPECT_EQ(full->getFrontCanvas()->getPixel(1, 1), 0xFFF8FCF8u);
    EXPECT_EQ(full->getBackCanvas()->getPixel(1, 1), 0xFF000000u);

    auto window = makeDevice(4, 4, PixelLayout::r5g6b5(), true);
    window->getBackCanvas()->setPixel(1, 1, 0xFFFFFFFF);
    // In a window the write shows in front without a flip. The flip still has to bring the two
    // modify counters level, since the pixel was set through the back canvas only.
    EXPECT_EQ(window->getFrontCanvas()->getPixel(1, 1), 0xFFF8FCF8u);
    window->flip(false);
    EXPECT_EQ(window->getFrontCanvas()->getModify(), window->getBackCanvas()->getModify());
}

TEST(Surfaces, TextureSizes) {
    // Width and height, then what they become: each side is rounded up to a power of two, at least
    // 1 and at most 2048. So 257 becomes 512, 0 becomes 1 and 5000 is cut to 2048.
    const int cases[][4] = {{100, 30, 128, 32}, {1, 1, 1, 1}, {0, 3, 1, 4}, {256, 257, 256, 512}, {5000, 2, 2048, 2}};
    for (auto [w, h, ew, eh] : cases) {
        int fw = w, fh = h;
        fitTextureSize(&fw, &fh);
        EXPECT_EQ(fw, ew);
        EXPECT_EQ(fh, eh);
    }
}

TEST(Surfaces, FlagsChooseTheLayout) {
    auto gfx16 = makeDevice(8, 8, PixelLayout::r5g6b5());
    auto gfx32 = makeDevice(8, 8, PixelLayout::x8r8g8b8());
    // Flags and the layout expected on a 16-bit and on a 32-bit device. With 0x10000 set, adding 2
    // gives four alpha bits at 16 bits and adding 4 gives one, while adding 1 changes nothing.
    // Adding 0x200 gives 32-bit pixels even on the 16-bit device. On the 32-bit device each case
    // with alpha ends up as a8r8g8b8.
    struct Case {
        int flags;
        PixelLayout at16, at32;
    } cases[] = {
        {0, PixelLayout::r5g6b5(), PixelLayout::x8r8g8b8()},
        {0x20000, PixelLayout::r5g6b5(), PixelLayout::x8r8g8b8()},
        {0x40000, PixelLayout::a8r8g8b8(), PixelLayout::a8r8g8b8()},
        {0x10000, PixelLayout::r5g6b5(), PixelLayout::x8r8g8b8()},
        {0x10001, PixelLayout::r5g6b5(), PixelLayout::x8r8g8b8()},
        {0x10002, PixelLayout::a4r4g4b4(), PixelLayout::a8r8g8b8()},
        {0x10003, PixelLayout::a4r4g4b4(), PixelLayout::a8r8g8b8()},
        {0x10004, PixelLayout::a1r5g5b5(), PixelLayout::a8r8g8b8()},
        {0x10201, PixelLayout::x8r8g8b8(), PixelLayout::x8r8g8b8()},
        {0x10205, PixelLayout::a8r8g8b8(), PixelLayout::a8r8g8b8()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(makeSurface(5, 3, c.flags, *gfx16)->layout(), c.at16) << std::hex << c.flags;
        EXPECT_EQ(makeSurface(5, 3, c.flags, *gfx32)->layout(), c.at32) << std::hex << c.flags;
    }
    // Textures are fitted; plain surfaces keep their size.
    EXPECT_EQ(makeSurface(5, 3, 0x10001, *gfx32)->width(), 8);
    EXPECT_EQ(makeSurface(5, 3, 0, *gfx32)->width(), 5);
}

TEST(Surfaces, MipChainsAndCubeFaces) {
    auto gfx = makeDevice(8, 8, PixelLayout::x8r8g8b8());
    auto mipped = makeSurface(8, 2, 0x10009, *gfx);
    // Counting starts at 1 for the surface itself. Each level halves both sides, and a side that
    // has reached 1 stays there.
    int levels = 1;
    for (host::Surface* s = mipped->mipSubLevel(); s; s = s->mipSubLevel()) ++levels;
    EXPECT_EQ(levels, 4);  // 8x2, 4x1, 2x1, 1x1
    EXPECT_FALSE(makeSurface(8, 2, 0x10109, *gfx)->mipSubLevel());  // unmanaged: no mip levels

    gxCanvas* cube = gfx->createCanvas(16, 16, 0x10080 | 1);
    ASSERT_TRUE(cube);
    // A new cube canvas starts on kPosZ, while the main surface is the kPosX face. Pixel calls go
    // to the selected face, so the red pixel vanishes on kPosX and is back once kPosZ is selected
    // again.
    host::Surface* posZ = cube->getSurface();
    EXPECT_NE(posZ, cube->getMainSurface().get());
    cube->setPixel(0, 0, 0xFFFF0000);
    cube->setCubeFace(gxCanvas::kPosX);
    EXPECT_EQ(cube->getSurface(), cube->getMainSurface().get());
    EXPECT_EQ(cube->getPixel(0, 0), 0xFF000000u);
    cube->setCubeFace(gxCanvas::kPosZ);
    EXPECT_EQ(cube->getPixel(0, 0), 0xFFFF0000u);
}

TEST(Surfaces, StretchMirrorsWithNegativeSizes) {
    auto src = host::Surface::create(4, 2, PixelLayout::a8r8g8b8());
    const gxPixelFormat f(src->layout());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) f.plot(src->row(y) + 4 * x, 0xFF000000u | (y << 8) | x);
    auto dst = host::Surface::create(8, 2, PixelLayout::r8g8b8());
    const gxPixelFormat t(dst->layout());
    // Negative source sizes walk left and up from (3, 1), which turns the picture by half a turn.
    // Eight target columns share four source columns, so each is used twice: target x = 2 reads
    // source (2, 1), and the last pixel, (7, 1), reads (0, 0).
    stretchSurface(*dst, 0, 0, 8, 2, *src, 3, 1, -4, -2);
    EXPECT_EQ(t.point(dst->row(0)), 0xFF000103u);
    EXPECT_EQ(t.point(dst->row(0) + 3 * 2), 0xFF000102u);
    EXPECT_EQ(t.point(dst->row(1) + 3 * 7), 0xFF000000u);
    // Rectangles reaching outside either surface copy only what lies inside.
    stretchSurface(*dst, -4, -1, 16, 4, *src, -2, 0, 8, 2);
}

TEST(Surfaces, MipLevelsAverageTheirBlocks) {
    auto gfx = makeDevice(8, 8, PixelLayout::x8r8g8b8());
    auto tall = makeSurface(1, 8, 0x10009 | 0x200, *gfx);  // 1 x 8: vertical pairs only
    ASSERT_TRUE(tall);
    ASSERT_EQ(tall->width(), 1);
    const gxPixelFormat f(tall->layout());
    // Even rows hold y * 16 in blue alone and odd rows hold 3 in each colour, so every pair has an
    // odd sum somewhere and shows that halves are rounded down.
    for (int y = 0; y < 8; ++y) f.plot(tall->row(y), y % 2 ? 0xFF030303 : 0xFF000000u | (y * 16));
    // makeSurface only provides the smaller levels; this call fills them, so it has to come after
    // the base pixels are written.
    buildMipmaps(*tall);
    host::Surface* half = tall->mipSubLevel();
    ASSERT_EQ(half->height(), 4);
    EXPECT_EQ(f.point(half->row(0)), 0xFF010101u);  // floor((0 + 3) / 2) per byte
    EXPECT_EQ(f.point(half->row(1)), 0xFF010111u);  // (0x20 + 3) / 2 = 0x11

    auto square = makeSurface(2, 2, 0x10009 | 0x200, *gfx);
    // Each colour channel is FF in exactly two of the four pixels, so its average is 510 / 4 = 127
    // = 0x7F. Alpha is FF in all four and stays FF.
    const uint32_t px[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int i = 0; i < 4; ++i) f.plot(square->row(i / 2) + 4 * (i % 2), px[i]);
    buildMipmaps(*square);
    EXPECT_EQ(f.point(square->mipSubLevel()->row(0)), 0xFF7F7F7Fu);
}

}  // namespace
