// Pixmaps and formats: conversions and pitches for every format code, fills,
// masked blits within and across formats, transforms, row flips; the clip
// rectangles.
#include <gtest/gtest.h>

#include <vector>

#include "guiruntime/graphics/driver2d.h"
#include "guiruntime/graphics/krgraphics.h"

namespace {

uint32_t pixelAt(KRGraphics* g, int x, int y) {
    uint32_t argb;
    g->readPixels(x, y, 1, 1, &argb, 4);
    return argb;
}

TEST(LauncherPixmaps, EveryFormatCodeConvertsAndPitchesByItsTable) {
    struct Case {
        int format, bytes;
        uint32_t stored;     // 0x00FF8040 in the format
        uint32_t readBack;   // what comes back as ARGB
        int pitchOfWidth5;   // alignment 4
    };
    const Case cases[] = {
        {1, 2, 0xFC08, 0xFFF88040, 12},        {2, 2, 0x7E08, 0xFFF88040, 12},
        {3, 3, 0xFF8040, 0xFFFF8040, 16},      {4, 4, 0x00FF8040, 0xFFFF8040, 20},
        {5, 2, 0xFFFF00FF, 0xFFFF00FF, 12},    {6, 2, 0xFFFF00FF, 0xFFFF00FF, 12},
        {7, 4, 0x00FF8040, 0x00FF8040, 20},    {0, 0, 0xFFFF00FF, 0xFFFF00FF, 0},
        {8, 0, 0xFFFF00FF, 0xFFFF00FF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(formatBytes(c.format), c.bytes);
        EXPECT_EQ(argbToFormat(c.format, 0x00FF8040), c.stored);
        auto* p = new KRPixmap(5, 2, c.format, 4);
        EXPECT_EQ(p->pitch, c.pitchOfWidth5);
        p->fill(0, 0, 5, 2, 0x00FF8040);
        EXPECT_EQ(pixelAt(p, 4, 1), c.readBack);
        KRObject::release(p);
    }
    auto* threeWide = new KRPixmap(3, 1, 3, 4);
    EXPECT_EQ(threeWide->pitch, 12);
    KRObject::release(threeWide);
    // Format 4 reads back opaque whatever was stored; format 7 keeps alpha.
    EXPECT_EQ(formatToArgb(4, 0x12345678), 0xFF345678u);
    EXPECT_EQ(formatToArgb(7, 0x12345678), 0x12345678u);
    EXPECT_EQ(formatToArgb(1, 0xF81F), 0xFFF800F8u);
}

TEST(LauncherPixmaps, HugeSizesAreRefusedNotWrapped) {
    EXPECT_EQ(KRPixmap::create(1 << 20, 1 << 20, 4), nullptr);
    EXPECT_EQ(KRPixmap::create(-1, 4, 4), nullptr);
    EXPECT_LT(rowPitch(0x40000000, 2, 4, 4), 0);
}

// A 6 x 3 source: a mask-coloured frame around two coloured pixels.
KRPixmap* spriteIn(int format, uint32_t maskColor) {
    auto* s = new KRPixmap(6, 3, format, 4);
    s->fill(0, 0, 6, 3, maskColor | 0xFF000000);
    s->fill(2, 1, 1, 1, 0xFF20C040);
    s->fill(3, 1, 1, 1, 0xFF808080);
    s->setMask(maskColor);
    return s;
}

TEST(LauncherPixmaps, MaskedBlitsGiveTheSamePixelsWithinAndAcrossFormats) {
    // The mask colour 0xFF00FF quantises to 0xF800F8 in R5G6B5 and is still
    // recognised there.
    std::vector<std::vector<uint32_t>> pictures;
    for (int srcFormat : {1, 3, 4}) {
        for (int dstFormat : {1, 3, 4}) {
            KRPixmap* src = spriteIn(srcFormat, 0x00FF00FF);
            auto* dst = new KRPixmap(8, 5, dstFormat, 4);
            dst->fill(0, 0, 8, 5, 0xFF102030);
            dst->blit(1, 1, 6, 3, src, 0, 0, 1);
            std::vector<uint32_t> seen(8 * 5);
            dst->readPixels(0, 0, 8, 5, seen.data(), 32);
            // In R5G6B5 the colours come back quantised: compare by what
            // the coarsest format keeps.
            for (uint32_t& c : seen) c = formatToArgb(1, argbToFormat(1, c));
            pictures.push_back(seen);
            EXPECT_EQ(seen[1 * 8 + 1], formatToArgb(1, argbToFormat(1, 0xFF102030)))
                << srcFormat << "->" << dstFormat;
            EXPECT_EQ(seen[2 * 8 + 3], formatToArgb(1, argbToFormat(1, 0xFF20C040)))
                << srcFormat << "->" << dstFormat;
            KRObject::release(src);
            KRObject::release(dst);
        }
    }
    for (const auto& p : pictures) EXPECT_EQ(p, pictures[0]);
}

TEST(LauncherPixmaps, BlitsKeepToBothGraphics) {
    auto* src = new KRPixmap(4, 4, 4, 4);
    auto* dst = new KRPixmap(4, 4, 4, 4);
    src->fill(0, 0, 4, 4, 0xFFFFFFFF);
    dst->blit(-2, 2, 10, 10, src, -1, 0, 0);  // clamped, no write outside
    EXPECT_EQ(pixelAt(dst, 0, 2), 0xFFFFFFFFu);
    EXPECT_EQ(pixelAt(dst, 0, 1), 0xFF000000u);
    KRObject::release(src);
    KRObject::release(dst);
}

TEST(LauncherPixmaps, RowsFlipAroundTheMiddle) {
    auto* g = new KRPixmap(2, 3, 4, 4);
    for (int y = 0; y < 3; ++y) g->fill(0, y, 2, 1, 0xFF000000 | y);
    flipPixmapRows(g);
    EXPECT_EQ(pixelAt(g, 1, 0), 0xFF000002u);
    EXPECT_EQ(pixelAt(g, 1, 1), 0xFF000001u);
    EXPECT_EQ(pixelAt(g, 1, 2), 0xFF000000u);
    KRObject::release(g);
}

TEST(LauncherPixmaps, TransformsMapPixelsAndTheHandle) {
    auto* src = new KRPixmap(10, 6, 4, 4);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) src->fill(x, y, 1, 1, 0xFF000000 | (x << 16) | (y << 8));
    int32_t hx = 0, hy = 0;
    const float identity[4] = {1, 0, 0, 1};
    KRGraphics* same = transformPixmap(src, identity, false, 0, &hx, &hy);
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->width, 10);
    EXPECT_EQ(same->height, 6);
    EXPECT_EQ(hx, 0);
    EXPECT_EQ(hy, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(pixelAt(same, x, y), pixelAt(src, x, y));
    KRObject::release(same);

    hx = 5, hy = 5;
    const float scale2[4] = {2, 0, 0, 2};
    KRGraphics* big = transformPixmap(src, scale2, false, 0, &hx, &hy);
    EXPECT_EQ(big->width, 20);
    EXPECT_EQ(big->height, 12);
    EXPECT_EQ(hx, 10);
    EXPECT_EQ(hy, 10);
    EXPECT_EQ(pixelAt(big, 7, 3), pixelAt(src, 3, 1));
    KRObject::release(big);

    // A quarter turn: (x, y) -> (-y, x); source column x becomes row x.
    hx = 0, hy = 0;
    const float quarter[4] = {0, -1, 1, 0};
    KRGraphics* turned = transformPixmap(src, quarter, false, 0, &hx, &hy);
    EXPECT_EQ(turned->width, 6);
    EXPECT_EQ(turned->height, 10);
    EXPECT_EQ(hx, 6);
    EXPECT_EQ(hy, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(pixelAt(turned, 5 - y, x), pixelAt(src, x, y));
    KRObject::release(turned);

    // Bilinear: halfway between two pixels of red 0 and 255 in a 2 x 1
    // picture scaled by 2, at result pixel 1 the sample lies a quarter of
    // the way: 0.75 * 0 + 0.25 * 255 + 0.5 = 64.
    auto* pair = new KRPixmap(2, 1, 4, 4);
    pair->fill(0, 0, 1, 1, 0xFF000000);
    pair->fill(1, 0, 1, 1, 0xFFFF0000);
    const float wide[4] = {2, 0, 0, 1};
    KRGraphics* blended = transformPixmap(pair, wide, true, 0xFF000000, nullptr, nullptr);
    EXPECT_EQ(pixelAt(blended, 1, 0), 0xFF400000u);
    KRObject::release(blended);
    KRObject::release(pair);
    KRObject::release(src);
}

TEST(LauncherPixmaps, MaskToAlphaClearsTheMaskColour) {
    KRPixmap* src = spriteIn(1, 0x00FF00FF);
    KRPixmap* alpha = maskToAlpha(src);
    EXPECT_EQ(pixelAt(alpha, 0, 0) >> 24, 0u);
    EXPECT_EQ(pixelAt(alpha, 2, 1) >> 24, 0xFFu);
    KRObject::release(alpha);
    KRObject::release(src);
}

TEST(LauncherClipping, RectanglesClampAndPairsMoveTogether) {
    const ClipRect clip{0, 0, 100, 50};
    ClipRect r = rectOf(-10, 5, 20, 20), s = rectOf(0, 0, 20, 20);
    ASSERT_TRUE(clip.clipRectPair(r, s));
    EXPECT_EQ((std::vector<int>{r.x0, r.y0, r.x1, r.y1}), (std::vector<int>{0, 5, 10, 25}));
    EXPECT_EQ((std::vector<int>{s.x0, s.y0, s.x1, s.y1}), (std::vector<int>{10, 0, 20, 20}));
    ClipRect outside = rectOf(100, 0, 5, 5), empty = rectOf(5, 5, 0, 3);
    EXPECT_FALSE(clip.intersectRect(outside));
    EXPECT_FALSE(clip.intersectRect(empty));
    // Edges near the ends of the 32-bit range do not wrap.
    ClipRect far = rectOf(INT32_MAX - 5, 0, 100, 10);
    EXPECT_FALSE(clip.intersectRect(far));
}

}  // namespace
