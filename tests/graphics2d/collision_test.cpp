// Pixel-exact collision of canvases against a per-pixel reference.
#include <gtest/gtest.h>

#include <random>

#include "tests/platform/graphics_fixture.h"

namespace {

using host::PixelLayout;

constexpr uint32_t kMask = 0xFF00FF;

// A canvas of random pixels, about `density` of them not the mask colour.
gxCanvas* randomCanvas(gxGraphics& gfx, std::mt19937& rng, int w, int h, double density) {
    // The caller owns the returned canvas and must hand it to freeCanvas, as the tests here do at
    // the end of each round.
    gxCanvas* c = gfx.createCanvas(w, h, 0);
    c->setMask(kMask);
    std::bernoulli_distribution solid(density);
    c->lock();
    // A solid pixel is built with its low byte cleared, while kMask has 0xFF there, so a random
    // colour can never equal the mask by accident.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c->setPixelFast(x, y, solid(rng) ? 0xFF000000 | (rng() & 0xFFFF00) : kMask);
    c->unlock();
    return c;
}

// Compares only the low 24 bits, so alpha never decides whether a pixel counts. It takes its own
// lock for each pixel, so callers must not rely on holding one.
bool opaque(gxCanvas* c, int x, int y) {
    c->lock();
    const bool o = (c->getPixelFast(x, y) & 0xFFFFFF) != (c->getMask() & 0xFFFFFF);
    c->unlock();
    return o;
}

// Moves both positions back by their canvas's handle to get top-left corners, then maps each pixel
// of `a` into `b` and stops at the first pair that is opaque in both.
bool referenceCollide(gxCanvas* a, int ax, int ay, gxCanvas* b, int bx, int by) {
    int hx, hy;
    a->getHandle(&hx, &hy);
    ax -= hx;
    ay -= hy;
    b->getHandle(&hx, &hy);
    bx -= hx;
    by -= hy;
    for (int y = 0; y < a->getHeight(); ++y)
        for (int x = 0; x < a->getWidth(); ++x) {
            // With `a` at 10 and `b` at 43, column 33 of `a` falls on column 0 of `b`, while
            // column 32 gives -1 and is skipped.
            const int ox = ax + x - bx, oy = ay + y - by;
            if (ox < 0 || oy < 0 || ox >= b->getWidth() || oy >= b->getHeight()) continue;
            if (opaque(a, x, y) && opaque(b, ox, oy)) return true;
        }
    return false;
}

// The rectangle counts as solid throughout and is half-open: rx = 3 with rw = 5 covers columns 3
// to 7. Only `a` has a handle to subtract.
bool referenceRect(gxCanvas* a, int ax, int ay, int rx, int ry, int rw, int rh) {
    int hx, hy;
    a->getHandle(&hx, &hy);
    for (int y = 0; y < a->getHeight(); ++y)
        for (int x = 0; x < a->getWidth(); ++x) {
            const int px = ax - hx + x, py = ay - hy + y;
            if (px >= rx && px < rx + rw && py >= ry && py < ry + rh && opaque(a, x, y)) return true;
        }
    return false;
}

TEST(Collision, PixelExactAgreesWithPerPixelReference) {
    auto gfx = makeDevice(64, 64, PixelLayout::x8r8g8b8());
    // The fixed seed makes each run draw the same sequence, so a round number in a failure message
    // identifies a repeatable case.
    std::mt19937 rng(1234);
    const int sizes[][2] = {{1, 1}, {7, 5}, {31, 9}, {32, 8}, {33, 6}, {70, 4}, {40, 40}};
    int hits = 0, misses = 0;
    for (int round = 0; round < 120; ++round) {
        const auto& sa = sizes[rng() % 7];
        const auto& sb = sizes[rng() % 7];
        const double density = (rng() % 3 == 0) ? 0.02 : 0.3;
        gxCanvas* a = randomCanvas(*gfx, rng, sa[0], sa[1], density);
        gxCanvas* b = randomCanvas(*gfx, rng, sb[0], sb[1], density);
        if (round % 4 == 1) b->setHandle(static_cast<int>(rng() % 5), static_cast<int>(rng() % 5));
        const int fixedDx[] = {0, 1, -1, 31, 32, 33, -31, -32, -33, 64, 65};
        // The first 66 rounds go through the 11 fixed offsets six times, on both sides of 0 and 32
        // and around 64; later rounds draw from -50 to 49.
        const int dx = round < 66 ? fixedDx[round % 11] : static_cast<int>(rng() % 100) - 50;
        const int dy = static_cast<int>(rng() % 11) - 5;
        const bool expected = referenceCollide(a, 10, 10, b, 10 + dx, 10 + dy);
        EXPECT_EQ(a->collide(10, 10, b, 10 + dx, 10 + dy, false), expected) << "round " << round << " dx " << dx;
        // Overlap is symmetric, so swapping the canvases along with their positions must give the
        // same answer.
        EXPECT_EQ(b->collide(10 + dx, 10 + dy, a, 10, 10, false), expected) << "round " << round;
        (expected ? hits : misses)++;

        const int rx = static_cast<int>(rng() % 90) - 20, ry = static_cast<int>(rng() % 20) - 5;
        // Adding 1 keeps the rectangle from being empty: widths run from 1 to 40 and heights from
        // 1 to 8.
        const int rw = 1 + static_cast<int>(rng() % 40), rh = 1 + static_cast<int>(rng() % 8);
        EXPECT_EQ(a->rectCollide(3, 2, rx, ry, rw, rh, false), referenceRect(a, 3, 2, rx, ry, rw, rh))
            << "round " << round;
        gfx->freeCanvas(a);
        gfx->freeCanvas(b);
    }
    // Without these two floors, the comparisons could pass on rounds that nearly all had the same
    // outcome.
    EXPECT_GT(hits, 10);
    EXPECT_GT(misses, 10);
}

// Near the end of the int range, overlaps are found as anywhere else.
TEST(Collision, PositionsNearTheEndsOfTheIntRange) {
    auto gfx = makeDevice(64, 64, PixelLayout::x8r8g8b8());
    std::mt19937 rng(7);
    // At density 1.0 every pixel is opaque, so the box test and the pixel test must agree and one
    // expectation serves both values of `solid`.
    gxCanvas* a = randomCanvas(*gfx, rng, 32, 32, 1.0);
    gxCanvas* b = randomCanvas(*gfx, rng, 32, 32, 1.0);
    const int max = INT32_MAX, min = INT32_MIN;
    for (bool solid : {true, false}) {
        EXPECT_TRUE(a->collide(max - 20, 0, b, max - 10, 0, solid));
        EXPECT_TRUE(b->collide(0, min, a, 0, min + 10, solid));
        // The right edge, max - 20 + 32, would wrap to min + 11 in 32 bits and seem to reach `b`
        // at min.
        EXPECT_FALSE(a->collide(max - 20, 0, b, min, 0, solid));
        EXPECT_TRUE(a->rectCollide(max - 20, 0, max - 5, 0, 3, 3, solid));
        EXPECT_FALSE(a->rectCollide(max - 20, 0, min, 0, max, 3, solid));
        EXPECT_FALSE(a->rectCollide(0, 0, min, 0, max, 3, solid));  // ends at -1
        // Here the rectangle's end is the one that would wrap, to min + 28, inside the columns `a`
        // covers from min.
        EXPECT_FALSE(a->rectCollide(min, 0, max - 1, 0, 30, 3, solid));
    }
    gfx->freeCanvas(a);
    gfx->freeCanvas(b);
}

TEST(Collision, EdgesMaskColourAlphaAndDamage) {
    auto gfx = makeDevice(64, 64, PixelLayout::r5g6b5());
    gxCanvas* a = gfx->createCanvas(1, 1, 0);
    gxCanvas* b = gfx->createCanvas(1, 1, 0);
    a->setColor(0xFFFFFF);
    a->cls();
    a->plot(0, 0);
    b->setColor(0xFFFFFF);
    b->plot(0, 0);
    EXPECT_TRUE(a->collide(5, 5, b, 5, 5, false));
    EXPECT_FALSE(a->collide(5, 5, b, 6, 5, false));

    // Boxes that only touch never collide; a blank canvas collides only by box.
    gxCanvas* blank = gfx->createCanvas(10, 10, 0);
    blank->setMask(0xFF000000);  // alpha plays no part
    blank->setClsColor(0);
    blank->cls();
    gxCanvas* full = gfx->createCanvas(10, 10, 0);
    full->setColor(0x00FF00);
    full->rect(0, 0, 10, 10, true);
    EXPECT_FALSE(full->collide(0, 0, blank, 10, 0, true));
    // Columns 0 to 9 of `full` meet `blank` at column 9, one shared column, whereas starting at 10
    // shares none.
    EXPECT_TRUE(full->collide(0, 0, blank, 9, 0, true));
    EXPECT_FALSE(full->collide(0, 0, blank, 5, 5, false));

    // Drawing on a canvas after its first test keeps its mask current.
    blank->setColor(0xFFFFFF);
    blank->plot(2, 3);
    // The plotted pixel (2, 3) lands at (7, 8) with `blank` placed at (5, 5), which is inside
    // `full`.
    EXPECT_TRUE(full->collide(0, 0, blank, 5, 5, false));
    EXPECT_TRUE(blank->rectCollide(0, 0, 2, 3, 1, 1, false));
    EXPECT_FALSE(blank->rectCollide(0, 0, 3, 3, 5, 5, false));
    // Direct writes reach the mask at the last unlock.
    blank->lock();
    blank->setPixelFast(9, 9, 0xFFFFFFFF);
    blank->unlock();
    EXPECT_TRUE(blank->rectCollide(0, 0, 9, 9, 1, 1, false));
}

}  // namespace
