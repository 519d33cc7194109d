/*
 * Checks pixel conversion and the surface operations built on it by comparing memory with values
 * worked out one pixel at a time. The conversion table comes first, then blits, fills and the raw
 * row routines, and last the refusals, pixel swaps, mip chains and cube faces. Several tests build
 * a surface whose pixels hold their own coordinates and read raw values back through a small
 * accessor, so a misplaced pixel shows where it came from. Each test makes its own surfaces and
 * buffers, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "hostlayer/surface/surface.h"

namespace host {
namespace {

TEST(PixelCodec, ConvertsEveryLayout) {
    struct Case {
        PixelLayout layout;
        // Storing keeps the top bits of each channel, and reading back shifts them up with zeros
        // below. For a4r4g4b4, 0x12345678 keeps the nibbles 1, 3, 5 and 7 as 0x1357, which reads
        // as 0x10305070. Layouts without alpha read back as opaque, whatever alpha went in.
        uint32_t argb, raw, readBack;
    } cases[] = {
        {PixelLayout::r5g6b5(), 0xFFFFFFFF, 0xFFFF, 0xFFF8FCF8},
        {PixelLayout::r5g6b5(), 0x00FF0000, 0xF800, 0xFFF80000},
        {PixelLayout::x1r5g5b5(), 0xFF00FF00, 0x03E0, 0xFF00F800},
        {PixelLayout::a1r5g5b5(), 0x80FFFFFF, 0xFFFF, 0x80F8F8F8},
        {PixelLayout::a4r4g4b4(), 0x12345678, 0x1357, 0x10305070},
        {PixelLayout::r8g8b8(), 0x00123456, 0x123456, 0xFF123456},
        {PixelLayout::x8r8g8b8(), 0x80123456, 0x00123456, 0xFF123456},
        {PixelLayout::a8r8g8b8(), 0x80123456, 0x80123456, 0x80123456},
    };
    for (const Case& c : cases) {
        PixelCodec codec = codecFor(c.layout);
        ASSERT_TRUE(codec);
        // The filler makes a write past a two- or three-byte pixel visible.
        uint8_t mem[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        codec.plot(mem, c.argb);
        EXPECT_EQ(loadPixel(mem, c.layout.bytesPerPixel()), c.raw) << std::hex << c.argb;
        EXPECT_EQ(codec.point(mem), c.readBack) << std::hex << c.argb;
        EXPECT_EQ(argbToPixel(c.layout, c.argb), c.raw);
        EXPECT_EQ(pixelToArgb(c.layout, c.raw), c.readBack);
        if (c.layout.depth == 24) {
            EXPECT_EQ(mem[0], 0x56);  // blue, green, red in memory
            EXPECT_EQ(mem[2], 0x12);
            EXPECT_EQ(mem[3], 0xAA);  // nothing past the pixel
        }
    }
    // An eight-bit layout gets no codec, and callers learn this by testing the result.
    EXPECT_FALSE(codecFor(PixelLayout{8, 0, 0xE0, 0x1C, 0x03}));
}

// Pixel (x, y) holds y * 100 + x, which is unique while w is at most 100. The largest value in a
// 10 by 8 surface is 709, so it fits even a 16-bit pixel unchanged.
std::unique_ptr<Surface> numbered(int w, int h, const PixelLayout& layout) {
    auto s = Surface::create(w, h, layout);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            storePixel(s->row(y) + x * layout.bytesPerPixel(), layout.bytesPerPixel(), y * 100 + x);
    return s;
}

// Reads the stored bits without converting them to ARGB, so expectations are in the surface's own
// layout.
uint32_t at(const Surface& s, int x, int y) {
    return loadPixel(s.row(y) + x * s.layout().bytesPerPixel(), s.layout().bytesPerPixel());
}

TEST(Surface, OverlappingBlitOnOneSurfaceCopiesTheOriginal) {
    for (auto layout : {PixelLayout::x8r8g8b8(), PixelLayout::r8g8b8(), PixelLayout::r5g6b5()}) {
        // The shifts need different copy orders: moving down must not overwrite source rows still
        // to be read, moving up is the reverse, and {1, 0} overlaps inside each row.
        for (auto [dx, dy] : {std::pair{2, 1}, std::pair{-2, -1}, std::pair{1, 0}, std::pair{0, 2}}) {
            auto s = numbered(10, 8, layout);
            // The expected values come from a second surface, because the blit overwrites part of
            // its own source.
            auto reference = numbered(10, 8, layout);
            ASSERT_TRUE(s->blit({3 + dx, 3 + dy, 4, 3}, *s, {3, 3, 4, 3}));
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(at(*s, 3 + dx + x, 3 + dy + y), at(*reference, 3 + x, 3 + y));
            // The same with a colour key takes the converting path.
            auto k = numbered(10, 8, layout);
            // No pixel holds 0xFFFF, as the numbers stop at 709, so the key drops nothing and the
            // result must equal the plain copy.
            ASSERT_TRUE(k->blit({3 + dx, 3 + dy, 4, 3}, *k, {3, 3, 4, 3}, 0xFFFF));
            EXPECT_EQ(at(*k, 3 + dx, 3 + dy), at(*reference, 3, 3));
        }
    }
}

// One blit stretches, converts and keys at once. Each source pixel covers a 2 by 2 square, so
// target (x, y) comes from source (x / 2, y / 2): target (3, 1) takes source (1, 0), which is red
// and becomes 0xF800.
TEST(Surface, ColorKeyedConvertingAndStretchedBlits) {
    auto src = Surface::create(2, 2, PixelLayout::a8r8g8b8());
    const uint32_t px[4] = {0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (int i = 0; i < 4; ++i) storePixel(src->row(i / 2) + (i % 2) * 4, 4, px[i]);
    auto dst = Surface::create(4, 4, PixelLayout::r5g6b5());
    // A background that no source colour converts to, so pixels skipped by the key can be told
    // from written ones.
    dst->fill(dst->bounds(), 0x1234);
    ASSERT_TRUE(dst->blit(dst->bounds(), *src, src->bounds(), 0xFF000000));
    EXPECT_EQ(at(*dst, 0, 0), 0x1234u);  // keyed out
    EXPECT_EQ(at(*dst, 1, 1), 0x1234u);
    EXPECT_EQ(at(*dst, 2, 0), 0xF800u);
    EXPECT_EQ(at(*dst, 3, 1), 0xF800u);
    EXPECT_EQ(at(*dst, 0, 3), 0x07E0u);
    EXPECT_EQ(at(*dst, 3, 3), 0x001Fu);
}

// Fills, copies and keyed copies of rows of every pixel size, and three-byte
// rows converted into four-byte ones, at widths around each step of their
// loops and offsets that leave the rows unaligned, against a pixel-by-pixel
// reference: only the rectangle changes, down to the byte, and the last
// pixel of each row is read within the row.
TEST(RowOperations, MatchAPixelByPixelCopyAtEveryWidth) {
    constexpr int kRows = 3, kGuard = 8;
    for (int bpp : {2, 3, 4}) {
        // Widths 5, 21, 85 and 171 give three-byte rows of 15, 63, 255 and 513 bytes, each one
        // byte away from a power of two.
        for (int w : {1, 2, 3, 5, 7, 15, 16, 17, 21, 31, 32, 33, 47, 63, 64, 65, 85, 171, 200}) {
            for (int offset : {0, 1, 3}) {
                SCOPED_TRACE(testing::Message() << bpp << " bytes a pixel, " << w << " wide, offset " << offset);
                // The extra 4 bytes make room for the offset: at offset 3 a row ends at rowBytes +
                // 11 of rowBytes + 20, which leaves 9 guard bytes behind it.
                const int rowBytes = w * bpp, pitch = rowBytes + 2 * kGuard + 4;
                // Four bytes are handled apart because shifting a 32-bit one by 32 is undefined.
                // The key is cut to the pixel size, giving 0x00FF for two bytes.
                const uint32_t bits = bpp == 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1, key = 0x00FF00FFu & bits;
                // The source is exactly its rows, so that reading past the last pixel leaves it.
                std::vector<uint8_t> source(static_cast<size_t>(rowBytes) * kRows);
                // 37 is odd, so the byte pattern repeats only after 256 bytes and a shifted copy
                // does not match by chance.
                for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 37 + 11);
                // Every third pixel, beginning with the first of each row, is the key, so skipped
                // and copied pixels alternate within short runs.
                for (int y = 0; y < kRows; ++y)
                    for (int x = 0; x < w; x += 3) storePixel(&source[y * rowBytes + x * bpp], bpp, key);
                std::vector<uint8_t> background(static_cast<size_t>(pitch) * kRows);
                for (size_t i = 0; i < background.size(); ++i) background[i] = static_cast<uint8_t>(i * 13 + 5);

                std::vector<uint8_t> filled = background, copied = background, keyed = background;
                std::vector<uint8_t> wantFilled = background, wantCopied = background, wantKeyed = background;
                uint8_t* const at = filled.data() + kGuard + offset;
                fillRows(at, pitch, w, kRows, bpp, 0xA1B2C3D4u & bits);
                copyRows(copied.data() + kGuard + offset, pitch, source.data(), rowBytes, w, kRows, bpp);
                copyKeyedRows(keyed.data() + kGuard + offset, pitch, source.data(), rowBytes, w, kRows, bpp, key,
                              bits);
                for (int y = 0; y < kRows; ++y)
                    for (int x = 0; x < w; ++x) {
                        const size_t to = y * pitch + kGuard + offset + x * bpp;
                        const uint32_t v = loadPixel(&source[y * rowBytes + x * bpp], bpp);
                        storePixel(&wantFilled[to], bpp, 0xA1B2C3D4u & bits);
                        storePixel(&wantCopied[to], bpp, v);
                        if (v != key) storePixel(&wantKeyed[to], bpp, v);
                    }
                // Whole buffers are compared, so a stray write into the guards or between rows
                // fails too.
                EXPECT_EQ(filled, wantFilled);
                EXPECT_EQ(copied, wantCopied);
                EXPECT_EQ(keyed, wantKeyed);
                if (bpp != 3) continue;
                // Three-byte pixels converted into four-byte ones.
                const int widePitch = 4 * w + 2 * kGuard + 4;
                std::vector<uint8_t> wide(static_cast<size_t>(widePitch) * kRows, 0xEE), wantWide = wide;
                const auto from = Surface::view(source.data(), w, kRows, rowBytes, PixelLayout::r8g8b8());
                // The offset counts whole pixels here. At offset 3 a row ends at 8 + 12 + 4 * w,
                // exactly the pitch, so the last row ends with the buffer.
                const auto to = Surface::view(wide.data() + kGuard + offset * 4, w, kRows, widePitch,
                                              PixelLayout::x8r8g8b8());
                ASSERT_TRUE(from && to);
                ASSERT_TRUE(to->blit(to->bounds(), *from, from->bounds()));
                // The three-byte value is stored as it is, so the unused top byte must become 0,
                // replacing the 0xEE.
                for (int y = 0; y < kRows; ++y)
                    for (int x = 0; x < w; ++x)
                        storePixel(&wantWide[y * widePitch + kGuard + offset * 4 + x * 4], 4,
                                   loadPixel(&source[y * rowBytes + x * 3], 3));
                EXPECT_EQ(wide, wantWide);
            }
        }
    }
}

TEST(Surface, RefusesRectanglesOutside) {
    auto s = Surface::create(4, 4, PixelLayout::x8r8g8b8());
    // Columns 3 and 4 are asked for, but the last is 3. Such a rectangle is refused whole and not
    // clipped.
    EXPECT_FALSE(s->fill({3, 0, 2, 1}, 1));
    EXPECT_FALSE(s->fill({-1, 0, 1, 1}, 1));
    EXPECT_FALSE(s->blit({0, 0, 2, 2}, *s, {3, 3, 2, 2}));
    EXPECT_TRUE(s->fill({0, 0, 4, 4}, 7));
    EXPECT_FALSE(Surface::create(0, 4, PixelLayout::x8r8g8b8()));
    EXPECT_FALSE(Surface::create(100000, 4, PixelLayout::x8r8g8b8()));
}

TEST(Surface, FlipSwapsPixels) {
    auto front = Surface::create(2, 2, PixelLayout::x8r8g8b8());
    auto back = Surface::create(2, 2, PixelLayout::x8r8g8b8());
    back->fill(back->bounds(), 5);
    ASSERT_TRUE(front->swapPixels(*back));
    EXPECT_EQ(at(*front, 1, 1), 5u);
    // The zero is the front's initial content, so this also relies on new surfaces starting
    // cleared.
    EXPECT_EQ(at(*back, 1, 1), 0u);
    EXPECT_TRUE(GammaRamp::identity().isIdentity());
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// Each side halves, rounding down but not below 1: 8 by 3 gives 4 by 1, then 2 by 1, then 1 by 1,
// where the chain ends with null. The base level is not part of the list.
TEST(Surface, MipChainsHalveDownToOnePixel) {
    auto s = Surface::create(8, 3, PixelLayout::x8r8g8b8());
    ASSERT_TRUE(s->createMipChain());
    std::vector<std::pair<int, int>> sizes;
    for (Surface* l = s->mipSubLevel(); l; l = l->mipSubLevel()) sizes.push_back({l->width(), l->height()});
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{4, 1}, {2, 1}, {1, 1}}));
}

TEST(Surface, CubeFacesAreSeparatePixels) {
    auto s = Surface::create(4, 4, PixelLayout::r5g6b5());
    EXPECT_FALSE(s->cubeFace(Surface::kNegativeZ));
    // The chain exists before the faces are made, and every new face is then expected to have a
    // sub-level too.
    ASSERT_TRUE(s->createMipChain());
    ASSERT_TRUE(s->createCubeFaces());
    EXPECT_EQ(s->cubeFace(Surface::kPositiveX), s.get());
    // The loop starts after kPositiveX, which is the surface itself, and needs the face constants
    // to be consecutive.
    for (int f = Surface::kNegativeX; f <= Surface::kNegativeZ; ++f) {
        Surface* face = s->cubeFace(static_cast<Surface::CubeFace>(f));
        ASSERT_TRUE(face);
        EXPECT_EQ(face->width(), 4);
        EXPECT_EQ(face->layout(), PixelLayout::r5g6b5());
        EXPECT_TRUE(face->mipSubLevel());
        EXPECT_NE(face->row(0), s->row(0));
    }
}

}  // namespace
}  // namespace host
