/*
 * Checks the conversion between 32-bit ARGB colours and the pixels of a surface. A gxPixelFormat
 * derives its shifts and alpha fill from a layout; toSurface and toArgb convert plain values,
 * while plot and point do the same through memory. The tests compare both routes on each listed
 * layout and then pin exact results.
 */
#include <gtest/gtest.h>

#include "runtime/platform/graphics/gxpixelformat.h"

namespace {

using host::PixelLayout;

TEST(PixelFormat, ShiftsAndFillFollowTheMasks) {
    gxPixelFormat f(PixelLayout::r5g6b5());
    EXPECT_EQ(f.depth, 16);
    EXPECT_EQ(f.pitch, 2);
    EXPECT_EQ(f.argbFill, 0xFF000000u);
    // Red sits in bits 16 to 23 of an ARGB colour. Shifting right by 19 keeps its top five bits
    // and shifting left by 11 places them: 0x00FF0000 becomes 31, then 0xF800.
    EXPECT_EQ(f.rshr, 19);
    EXPECT_EQ(f.rshl, 11);
    EXPECT_EQ(f.gshr, 10);
    EXPECT_EQ(f.gshl, 5);
    EXPECT_EQ(f.bshr, 3);
    EXPECT_EQ(f.bshl, 0);
    EXPECT_EQ(f.ashr, 24);  // absent alpha
    EXPECT_EQ(f.ashl, 0);

    gxPixelFormat argb(PixelLayout::a8r8g8b8());
    EXPECT_EQ(argb.argbFill, 0u);
    EXPECT_EQ(argb.ashr, 24);
    EXPECT_EQ(argb.ashl, 24);
}

TEST(PixelFormat, RoutinesMatchTheFieldConversionsOnEveryLayout) {
    const PixelLayout layouts[] = {PixelLayout::r5g6b5(),   PixelLayout::x1r5g5b5(), PixelLayout::a1r5g5b5(),
                                   PixelLayout::a4r4g4b4(), PixelLayout::r8g8b8(),   PixelLayout::x8r8g8b8(),
                                   PixelLayout::a8r8g8b8()};
    const uint32_t colours[] = {0, 0xFFFFFFFF, 0x12345678, 0x80FF0000, 0x7F00FF00, 0xFF0000FF, 0x01020304};
    for (const PixelLayout& layout : layouts) {
        gxPixelFormat f(layout);
        for (uint32_t c : colours) {
            // One byte longer than the widest pixel, so a guard byte is left even at a pitch of 4.
            uint8_t mem[5] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
            f.plot(mem, c);
            EXPECT_EQ(host::loadPixel(mem, f.pitch), f.toSurface(c)) << layout.depth << " " << std::hex << c;
            EXPECT_EQ(f.point(mem), f.toArgb(f.toSurface(c))) << layout.depth << " " << std::hex << c;
            EXPECT_EQ(mem[f.pitch], 0xAA);  // nothing written past the pixel
        }
    }
}

TEST(PixelFormat, KnownValues) {
    uint8_t mem[4] = {};
    gxPixelFormat r565(PixelLayout::r5g6b5());
    r565.plot(mem, 0xFFFFFFFF);
    EXPECT_EQ(host::loadPixel(mem, 2), 0xFFFFu);
    host::storePixel(mem, 2, 0xF800);
    EXPECT_EQ(r565.point(mem), 0xFFF80000u);

    gxPixelFormat rgb24(PixelLayout::r8g8b8());
    rgb24.plot(mem, 0x00123456);
    EXPECT_EQ(mem[0], 0x56);
    EXPECT_EQ(mem[1], 0x34);
    EXPECT_EQ(mem[2], 0x12);

    gxPixelFormat xrgb(PixelLayout::x8r8g8b8());
    xrgb.plot(mem, 0x80123456);
    EXPECT_EQ(host::loadPixel(mem, 4), 0x00123456u);
    EXPECT_EQ(xrgb.point(mem), 0xFF123456u);

    gxPixelFormat x555(PixelLayout::x1r5g5b5());
    // The operands combine to red 0xFF, whose top five bits give 0x7C00. On the way back the lost
    // low bits stay zero, hence 0xF8.
    EXPECT_EQ(x555.toSurface(0xFF1F0000 | 0xF8 << 16), 0x7C00u);
    EXPECT_EQ(x555.toArgb(0x7C00), 0xFFF80000u);
}

}  // namespace
