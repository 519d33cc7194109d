/*
 * Checks drawing on 2D canvases by writing through one call and reading the pixels back through
 * another. Most tests take the front or back canvas of a small device from makeDevice, while two
 * wrap a host surface in a gxCanvas that has no device. Colours come back as the pixel layout
 * stores them, so expected values are often the written ones with their low bits cut off. Opaque
 * black, 0xFF000000, is what an untouched device canvas reads as, and the tests use it to mean
 * "not drawn". Viewport and origin affect reads as well as writes, so tests that change them set
 * them back before checking the result.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/platform/graphics_fixture.h"

namespace {

using host::PixelLayout;

// A colour as written and as a layout returns it. With 5, 6 and 5 bits, 0x12345678 keeps red 0x34
// & 0xF8 = 0x30, green 0x56 & 0xFC = 0x54 and blue 0x78. The alpha 0x12 is lost, and FF is read in
// its place.
struct LayoutCase {
    PixelLayout layout;
    uint32_t colour;    // written
    uint32_t readBack;  // what the layout keeps of it
};

const LayoutCase kCases[] = {
    {PixelLayout::r5g6b5(), 0x12345678, 0xFF305478},
    {PixelLayout::x1r5g5b5(), 0x12345678, 0xFF305078},
    {PixelLayout::r8g8b8(), 0x12345678, 0xFF345678},
    {PixelLayout::x8r8g8b8(), 0x12345678, 0xFF345678},
};

TEST(Canvas, PixelsLocksAndClsOnEveryScreenLayout) {
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.layout.depth);
        auto gfx = makeDevice(16, 8, c.layout);
        gxCanvas* b = gfx->getBackCanvas();
        EXPECT_EQ(b->getDepth(), c.layout.depth);

        b->setPixel(3, 2, c.colour);
        EXPECT_EQ(b->getPixel(3, 2), c.readBack);
        EXPECT_FALSE(b->isLocked());

        // The fast forms work only between lock and unlock.
        b->setPixelFast(4, 2, c.colour);
        // The fast write before any lock had no effect, so the pixel is still black.
        EXPECT_EQ(b->getPixel(4, 2), 0xFF000000u);
        ASSERT_TRUE(b->lock());
        // Locks are counted: after two calls the first unlock leaves the canvas locked and the
        // second releases it.
        ASSERT_TRUE(b->lock());
        b->setPixelFast(4, 2, c.colour);
        b->setPixel(5, 2, 0xFFFFFFFF);  // nested: stays locked
        EXPECT_TRUE(b->isLocked());
        EXPECT_EQ(b->getPixelFast(4, 2), c.readBack);
        b->unlock();
        EXPECT_TRUE(b->isLocked());
        b->unlock();
        EXPECT_FALSE(b->isLocked());
        // Without a lock the fast read gives plain 0, not opaque black, while getPixel still
        // returns the stored colour.
        EXPECT_EQ(b->getPixelFast(4, 2), 0u);
        EXPECT_EQ(b->getPixel(4, 2), c.readBack);

        // In a window front and back are the same pixels.
        EXPECT_EQ(gfx->getFrontCanvas()->getPixel(4, 2), c.readBack);

        b->setClsColor(c.colour);
        // The modify counter must rise when the canvas is cleared; only the increase is checked,
        // not its size.
        const int before = b->getModify();
        b->cls();
        EXPECT_GT(b->getModify(), before);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(b->getPixel(x, y), c.readBack) << x << "," << y;
    }
}

// Green grows by 8 per column and by 0x20 per row, so neighbours in a row or column differ. Steps
// of 8 survive even a layout with five bits of green. For example, (1, 2) gives 0x40 + 8 = 0x48,
// the colour 0xFF004800.
uint32_t numbered(int x, int y) {
    return 0xFF000000u | static_cast<uint32_t>(y * 0x20 + x * 8) << 8;
}

TEST(Canvas, OverlappingBlitOnOneBufferCopiesTheOriginal) {
    for (const LayoutCase& c : kCases) {
        // The shifts go down and right, up and left, along a row, and straight up, because the
        // copying order that keeps the source intact depends on the direction. With (3, 0), a
        // plain left-to-right copy would overwrite column 7 before reading it.
        for (auto [dx, dy] : {std::pair{2, 1}, std::pair{-2, -1}, std::pair{3, 0}, std::pair{0, -2}}) {
            SCOPED_TRACE(testing::Message() << c.layout.depth << " " << dx << "," << dy);
            auto gfx = makeDevice(12, 10, c.layout);
            gxCanvas* b = gfx->getFrontCanvas();
            std::vector<uint32_t> before;
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 12; ++x) {
                    b->setPixel(x, y, numbered(x, y));
                    // The value read back is kept, not the one written, so the comparison holds on
                    // layouts that drop bits. Entries run row by row, 12 to a row.
                    before.push_back(b->getPixel(x, y));
                }
            b->blit(4 + dx, 4 + dy, b, 4, 4, 5, 4, true);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 5; ++x)
                    ASSERT_EQ(b->getPixel(4 + dx + x, 4 + dy + y), before[(4 + y) * 12 + 4 + x]);
        }
    }
}

TEST(Canvas, BlitClipsBothRectanglesAndHonoursTheMask) {
    auto gfx = makeDevice(8, 8, PixelLayout::x8r8g8b8());
    gxCanvas* dst = gfx->getFrontCanvas();
    gxCanvas* src = gfx->createCanvas(4, 4, 0);
    // A checkerboard: black where x + y is even, green where it is odd. Black is also the mask
    // colour in effect here, so a blit that is not solid skips half the squares.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src->setPixel(x, y, (x + y) % 2 ? 0xFF00FF00 : 0xFF000000);
    dst->setClsColor(0xFF0000FF);
    dst->cls();
    // The handle is subtracted from the target position, so target (1, 0) shows source (2, 1) in
    // the first blit.
    src->setHandle(1, 1);
    dst->blit(0, 0, src, 0, 0, 4, 4, false);  // lands at (-1, -1): clipped
    EXPECT_EQ(dst->getPixel(0, 0), 0xFF0000FFu);  // source (1, 1) is black: masked out
    EXPECT_EQ(dst->getPixel(1, 0), 0xFF00FF00u);  // source (2, 1)
    EXPECT_EQ(dst->getPixel(3, 0), 0xFF0000FFu);  // beyond the source
    dst->blit(7, 7, src, 0, 0, 4, 4, true);       // lands at (6, 6): solid
    EXPECT_EQ(dst->getPixel(6, 6), 0xFF000000u);
    EXPECT_EQ(dst->getPixel(7, 6), 0xFF00FF00u);
}

TEST(Canvas, ViewportOriginAndTheMaskColour) {
    auto gfx = makeDevice(10, 10, PixelLayout::r5g6b5());
    gxCanvas* b = gfx->getFrontCanvas();
    b->setMask(0x00FF00FF);
    b->setViewport(2, 2, 4, 4);
    EXPECT_EQ(b->getPixel(1, 2), 0xFFF800F8u);  // outside: the mask as the layout keeps it
    b->setPixel(6, 2, 0xFFFFFFFF);              // outside: ignored
    // The viewport is widened before the check because a read outside it returns the mask,
    // whatever the pixel holds. The viewport covered columns 2 to 5, so x = 6 was just past its
    // edge.
    b->setViewport(0, 0, 10, 10);
    EXPECT_EQ(b->getPixel(6, 2), 0xFF000000u);

    // The origin is added to the coordinates: (1, 1) with origin (3, 4) reaches pixel (4, 5).
    b->setOrigin(3, 4);
    b->setPixel(1, 1, 0xFFFFFFFF);
    b->setOrigin(0, 0);
    EXPECT_EQ(b->getPixel(4, 5), 0xFFF8FCF8u);

    b->setViewport(20, 20, 5, 5);  // misses the canvas: empty
    int x, y, w, h;
    b->getViewport(&x, &y, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // Nothing is checked after these calls; clearing and drawing in an empty viewport only have to
    // return.
    b->cls();
    b->line(0, 0, 9, 9);
}

TEST(Canvas, FastAccessOutsideTheSurfaceNeverTouchesOtherMemory) {
    for (const PixelLayout& layout : kScreenLayouts) {
        const int w = 5, h = 3, pitch = w * layout.bytesPerPixel();
        // The surface sits in the middle of a larger block, with one row of 0x5A before it and one
        // after it. Rows have no padding, so a write that runs over by a single pixel changes a
        // guard byte or a neighbouring row.
        std::vector<uint8_t> memory(static_cast<size_t>(pitch) * (h + 2), 0x5A);
        std::shared_ptr<host::Surface> s = host::Surface::view(memory.data() + pitch, w, h, pitch, layout);
        gxCanvas canvas(nullptr, s, 0);
        canvas.setClsColor(0);
        canvas.cls();
        ASSERT_TRUE(canvas.lock());
        // The extreme values would overflow a careless offset calculation. (-w, 1) works out to
        // the address of pixel (0, 0), so only a check of the coordinates themselves can reject
        // it.
        const int bad[][2] = {{-1, 0}, {w, 0}, {0, -1}, {0, h}, {w - 1, h}, {INT_MIN, 0}, {0, INT_MAX}, {-w, 1}};
        for (auto [x, y] : bad) {
            canvas.setPixelFast(x, y, 0xFFFFFFFF);
            EXPECT_EQ(canvas.getPixelFast(x, y), 0u);
            canvas.copyPixelFast(x, y, &canvas, 0, 0);
            canvas.copyPixelFast(0, 0, &canvas, x, y);
        }
        canvas.unlock();
        // One index walks the leading guard row forwards and the trailing one backwards from the
        // end of the block.
        for (int i = 0; i < pitch; ++i) {
            ASSERT_EQ(memory[i], 0x5A);
            ASSERT_EQ(memory[memory.size() - 1 - i], 0x5A);
        }
        // The surface was cleared to zero, so any white written through a bad coordinate would
        // show up here.
        for (int i = pitch; i < pitch * (h + 1); ++i) ASSERT_EQ(memory[i], 0) << i;
    }
}

TEST(Canvas, CopyPixelConvertsBetweenLayouts) {
    auto gfx = makeDevice(4, 4, PixelLayout::r5g6b5());
    gxCanvas* dst = gfx->getFrontCanvas();
    std::shared_ptr<host::Surface> s = host::Surface::create(4, 4, PixelLayout::a8r8g8b8());
    gxCanvas src(nullptr, s, 0);
    src.setPixel(1, 1, 0xFF123456);
    dst->copyPixel(2, 2, &src, 1, 1);
    EXPECT_EQ(dst->getPixel(2, 2), 0xFF103450u);
    dst->copyPixel(3, 3, &src, 9, 9);  // outside the source: nothing
    EXPECT_EQ(dst->getPixel(3, 3), 0xFF000000u);
}

// Counts the pixels that are not black. It reads through getPixel, so the viewport must cover the
// whole canvas and the drawing colour must not be black.
int countSet(gxCanvas* c) {
    int n = 0;
    for (int y = 0; y < c->getHeight(); ++y)
        for (int x = 0; x < c->getWidth(); ++x) n += c->getPixel(x, y) != 0xFF000000u;
    return n;
}

TEST(Canvas, LinesAndRectangles) {
    auto gfx = makeDevice(16, 16, PixelLayout::x8r8g8b8());
    gxCanvas* b = gfx->getFrontCanvas();
    b->line(5, 6, 5, 6);
    EXPECT_EQ(countSet(b), 1);
    EXPECT_NE(b->getPixel(5, 6), 0xFF000000u);

    b->cls();
    b->line(0, 0, 15, 5);  // one pixel per column
    EXPECT_EQ(countSet(b), 16);
    EXPECT_NE(b->getPixel(15, 5), 0xFF000000u);

    b->cls();
    b->setViewport(4, 4, 6, 5);
    // Both ends lie far outside the viewport, so the line has to be clipped. The next line crosses
    // the viewport at y = 7 and alone fills columns 4 to 9, which is where the minimum of six
    // comes from.
    b->line(-100, -40, 200, 90);
    b->line(0, 7, 30, 7);
    b->setViewport(0, 0, 16, 16);
    int inside = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (b->getPixel(x, y) != 0xFF000000u) {
                EXPECT_TRUE(x >= 4 && x < 10 && y >= 4 && y < 9) << x << "," << y;
                ++inside;
            }
    EXPECT_GE(inside, 6);

    b->cls();
    // A rectangle with zero width or height draws nothing, filled or not.
    b->rect(2, 2, 0, 5, true);
    b->rect(2, 2, 5, 0, false);
    EXPECT_EQ(countSet(b), 0);
    b->rect(3, 3, 1, 4, false);  // a one-pixel column
    EXPECT_EQ(countSet(b), 4);
    b->cls();
    // The outline of 4 x 3 is 12 pixels less the 2 x 1 inside, so 10; the filled one has all 12.
    b->rect(1, 1, 4, 3, false);
    EXPECT_EQ(countSet(b), 10);
    b->rect(1, 1, 4, 3, true);
    EXPECT_EQ(countSet(b), 12);
}

TEST(Canvas, OvalsAreSymmetricAndStayInTheirBox) {
    auto gfx = makeDevice(24, 24, PixelLayout::x8r8g8b8());
    gxCanvas* b = gfx->getFrontCanvas();
    for (bool solid : {true, false}) {
        b->cls();
        b->oval(4, 6, 12, 8, solid);
        int n = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const bool set = b->getPixel(x, y) != 0xFF000000u;
                n += set;
                if (set) {
                    EXPECT_TRUE(x >= 4 && x < 16 && y >= 6 && y < 14) << x << "," << y;
                }
                // The box spans x 4 to 15 and y 6 to 13, and both pairs add up to 19, so 19 - x
                // and 19 - y are the mirror images. Beyond 19 the mirrored coordinate is negative
                // and must read as not drawn.
                EXPECT_EQ(set, b->getPixel(19 - x, y) != 0xFF000000u) << solid << " " << x << "," << y;
                EXPECT_EQ(set, b->getPixel(x, 19 - y) != 0xFF000000u) << solid << " " << x << "," << y;
            }
        // A 12 x 8 ellipse has an area of about 75 pixels, so the bounds are loose and do not fix
        // the exact shape.
        EXPECT_GT(n, solid ? 60 : 20);
        if (solid) EXPECT_NE(b->getPixel(10, 10), 0xFF000000u);
        else EXPECT_EQ(b->getPixel(10, 10), 0xFF000000u);
    }
}

TEST(Canvas, ColoursReadBackAsTheLayoutKeepsThem) {
    auto gfx = makeDevice(4, 4, PixelLayout::r5g6b5());
    gxCanvas* b = gfx->getFrontCanvas();
    // The alpha given is 0 but reads back as FF, and white loses its low bits as a stored pixel
    // would. plot then draws in this colour.
    b->setColor(0x00FFFFFF);
    EXPECT_EQ(b->getColor(), 0xFFF8FCF8u);
    b->plot(1, 1);
    EXPECT_EQ(b->getPixel(1, 1), 0xFFF8FCF8u);
    EXPECT_TRUE(b->attachZBuffer());
    b->text(0, 0, "no font");
}

}  // namespace
