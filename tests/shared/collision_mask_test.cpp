// Pixel-exact collision masks, which both runtimes' images collide with,
// against a per-pixel reference.
#include <gtest/gtest.h>

#include <random>

#include "shared/util/collision_mask.h"

namespace {

// Per pixel: whether two masks at their positions share a solid pixel.
bool referenceCollide(const CollisionMask& a, int ax, int ay, const CollisionMask& b, int bx, int by) {
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            // Moves pixel (x, y) of a into b's coordinates: with ax = 0, bx = 5 and x = 7, u is 2.
            // The bounds are tested before b.test, so b is never asked about a pixel outside it.
            const int u = ax + x - bx, v = ay + y - by;
            if (u >= 0 && v >= 0 && u < b.width && v < b.height && a.test(x, y) && b.test(u, v)) return true;
        }
    return false;
}

TEST(LauncherCollisions, MasksCollideExactlyAsPixelsDoAtEveryOffset) {
    // The fixed seed gives the same masks on each run, so a failing offset can be repeated.
    std::mt19937 random(7);
    auto sparse = [&](int w, int h, int oneIn) {
        CollisionMask m(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (random() % oneIn == 0) m.set(x, y);
        return m;
    };
    int hits = 0, checks = 0;
    for (int round = 0; round < 3; ++round) {
        // b is 45, 58 and 71 pixels wide in turn, so it is both narrower and wider than a. The
        // offsets below run from partial overlap to none, such as dx = 70, just past a's last
        // column.
        const CollisionMask a = sparse(70, 9, 8), b = sparse(45 + round * 13, 7, 8);
        for (int dy = -10; dy <= 10; dy += 3)
            for (int dx = -70; dx <= 70; ++dx) {
                const bool expected = referenceCollide(a, 0, 0, b, dx, dy);
                ASSERT_EQ(masksCollide(a, 0, 0, b, dx, dy), expected) << "offset " << dx << "," << dy;
                ASSERT_EQ(masksCollide(b, dx, dy, a, 0, 0), expected) << "swapped " << dx << "," << dy;
                hits += expected;
                ++checks;
            }
    }
    // Both answers occur often enough to mean something.
    EXPECT_GT(hits, checks / 10);
    EXPECT_LT(hits, checks - checks / 10);
}

TEST(LauncherCollisions, RectanglesHitOnlySolidPixels) {
    CollisionMask m(70, 3);
    m.set(33, 1);
    m.set(64, 2);
    struct Case {
        int rx, ry, rw, rh;
        bool hit;
    };
    // The solid pixels are (33, 1) and (64, 2). Columns 34 to 63 lie between them and miss, while
    // columns 0 to 33 with rows 0 and 1 just reach the first. The last rectangle overhangs the
    // mask on all sides and still hits.
    const Case cases[] = {{33, 1, 1, 1, true},  {34, 0, 30, 3, false}, {0, 0, 34, 2, true},
                          {60, 2, 10, 1, true}, {65, 0, 10, 3, false}, {0, 0, 33, 3, false},
                          {-5, -5, 200, 200, true}};
    for (const Case& c : cases)
        EXPECT_EQ(maskHitsRect(m, 0, 0, c.rx, c.ry, c.rw, c.rh), c.hit) << c.rx << "," << c.ry;
}

}  // namespace
