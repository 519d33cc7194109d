// Lines, rectangles, ovals and text on every screen layout, clipped to the
// viewport, and fonts found by the faces programs name.
#include <gtest/gtest.h>

#include "runtime/platform/graphics/gxfont.h"
#include "tests/platform/graphics_fixture.h"

namespace {

using host::PixelLayout;

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// Where pixels other than black are, over the whole canvas.
Box drawn(gxCanvas* c) {
    Box b;
    c->lock();
    for (int y = 0; y < c->getHeight(); ++y)
        for (int x = 0; x < c->getWidth(); ++x)
            if (c->getPixelFast(x, y) & 0xFFFFFF) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
                ++b.count;
            }
    c->unlock();
    return b;
}

bool lit(gxCanvas* c, int x, int y) {
    c->lock();
    const bool on = c->getPixelFast(x, y) & 0xFFFFFF;
    c->unlock();
    return on;
}

TEST(Drawing, PrimitivesFollowThePixelRulesClippedToTheViewport) {
    for (const PixelLayout& layout : kScreenLayouts) {
        auto gfx = makeDevice(64, 48, layout);
        gxCanvas* c = gfx->getBackCanvas();
        c->setColor(0xFFFFFF);
        c->setViewport(10, 10, 20, 20);

        c->cls();
        c->line(-5, 15, 50, 15);
        Box b = drawn(c);
        EXPECT_EQ(b.left, 10);
        EXPECT_EQ(b.right, 30);
        EXPECT_EQ(b.count, 20);

        c->cls();
        c->line(12, 12, 17, 17);  // both end points drawn
        b = drawn(c);
        EXPECT_EQ(b.count, 6);
        EXPECT_TRUE(lit(c, 12, 12) && lit(c, 17, 17));

        c->cls();
        c->rect(12, 12, 5, 4, false);
        b = drawn(c);
        EXPECT_EQ(b.left, 12);
        EXPECT_EQ(b.top, 12);
        EXPECT_EQ(b.right, 17);
        EXPECT_EQ(b.bottom, 16);
        EXPECT_EQ(b.count, 14);
        EXPECT_FALSE(lit(c, 14, 14));

        c->cls();
        c->rect(0, 0, 64, 48, true);
        b = drawn(c);
        EXPECT_EQ(b.count, 400) << "solid rect clipped to the viewport";

        c->cls();
        c->oval(20, 21, 1, 1, true);
        b = drawn(c);
        EXPECT_EQ(b.count, 1);
        EXPECT_TRUE(lit(c, 20, 21));
        c->cls();
        c->oval(20, 21, 1, 1, false);
        EXPECT_EQ(drawn(c).count, 1);

        c->cls();
        c->oval(0, 0, 60, 40, true);
        b = drawn(c);
        EXPECT_GE(b.left, 10);
        EXPECT_LE(b.right, 30);
        EXPECT_GE(b.top, 10);
        EXPECT_LE(b.bottom, 30);
        EXPECT_GT(b.count, 300);

        // The origin moves everything, the viewport stays.
        c->cls();
        c->setOrigin(5, 5);
        c->plot(7, 7);
        c->plot(30, 30);
        b = drawn(c);
        EXPECT_EQ(b.count, 1);
        EXPECT_TRUE(lit(c, 12, 12));
    }
}

// Positions whose sums pass the end of the int range lie past that end: they
// do not wrap round onto the canvas.
TEST(Drawing, PositionsPastTheIntRangeDrawNothing) {
    auto gfx = makeDevice(64, 48, PixelLayout::x8r8g8b8());
    gxCanvas* c = gfx->getBackCanvas();
    gxCanvas* sprite = gfx->createCanvas(16, 16, 0);
    sprite->setColor(0xFFFFFF);
    sprite->rect(0, 0, 16, 16, true);
    c->setColor(0xFFFFFF);
    const int max = INT32_MAX, min = INT32_MIN;
    c->cls();
    c->setOrigin(10, 10);
    c->rect(max - 5, 0, max, 10, true);
    c->rect(0, max - 5, 10, max, false);
    c->oval(max - 5, 0, max, 10, true);
    c->plot(max - 5, 0);
    c->line(max - 5, 0, max - 2, 5);
    c->blit(max - 5, 0, sprite, 0, 0, 16, 16, true);
    c->setOrigin(-10, -10);
    c->rect(min + 5, 0, max, 10, true);
    c->blit(min + 5, 0, sprite, 0, 0, 16, 16, true);
    c->setOrigin(0, 0);
    c->blit(0, 0, sprite, max - 5, 0, 16, 16, true);  // a source past the end
    EXPECT_EQ(drawn(c).count, 0);
    // Lines between far ends still cross the canvas where they should.
    c->line(min, 20, max, 20);
    EXPECT_EQ(drawn(c).count, 64);
    gfx->freeCanvas(sprite);
}

TEST(Drawing, TextMeasuresAsItDrawsOnEveryLayout) {
    for (const PixelLayout& layout : kScreenLayouts) {
        auto gfx = makeDevice(320, 60, layout);
        gxCanvas* c = gfx->getBackCanvas();
        gxFont* font = gfx->loadFont("Arial", 24, 0);
        ASSERT_TRUE(font);
        c->setFont(font);
        c->setColor(0xFFFFFF);
        const std::string text = "Hello, World";
        c->cls();
        c->text(20, 10, text);
        Box b = drawn(c);
        ASSERT_GT(b.count, 50);
        EXPECT_GE(b.left, 20);
        EXPECT_LE(b.right, 20 + font->getWidth(text));
        EXPECT_GE(b.right, 20 + font->getWidth(text) - 4);
        EXPECT_GE(b.top, 10);
        EXPECT_LE(b.bottom, 10 + font->getHeight());
        EXPECT_NEAR(font->getHeight(), 24, 2);
        EXPECT_EQ(font->getWidth(text), [&] {
            int w = 0;
            for (char ch : text) w += font->charWidth(ch);
            return w;
        }());

        // Clipped to the viewport.
        c->cls();
        c->setViewport(0, 0, 40, 60);
        c->text(20, 10, text);
        EXPECT_LE(drawn(c).right, 40);
        c->setViewport(0, 0, 320, 60);

        // Black text is drawn nearly black, never left out.
        c->setClsColor(0xFFFFFF);
        c->cls();
        c->setColor(0);
        c->text(0, 0, "M");
        bool dark = false;
        c->lock();
        for (int y = 0; y < font->getHeight(); ++y)
            for (int x = 0; x < font->charWidth('M'); ++x)
                if ((c->getPixelFast(x, y) & 0xFFFFFF) != 0xFFFFFF) dark = true;
        c->unlock();
        EXPECT_TRUE(dark);
    }
}

TEST(Fonts, NamedFacesResolveAndUnknownFacesFallBack) {
    auto gfx = makeDevice(320, 60, PixelLayout::x8r8g8b8());
    ASSERT_TRUE(gfx->getDefaultFont());
    gxFont* courier = gfx->loadFont("Courier", 16, 0);
    gxFont* arial = gfx->loadFont("Arial", 16, 0);
    gxFont* times = gfx->loadFont("Times New Roman", 16, 1 | 2 | 4);
    gxFont* unknown = gfx->loadFont("No Such Face At All", 16, 0);
    ASSERT_TRUE(courier && arial && times && unknown);
    // A fixed pitch face for Courier, proportional ones for the others.
    EXPECT_EQ(courier->getWidth("iiii"), courier->getWidth("MMMM"));
    EXPECT_LT(arial->getWidth("iiii"), arial->getWidth("MMMM"));
    EXPECT_NE(arial->getWidth("The quick brown fox"), times->getWidth("The quick brown fox"));
    EXPECT_NEAR(unknown->getHeight(), 16, 2);
    // Characters outside the range measure as the default character.
    EXPECT_EQ(arial->charWidth(5), arial->charWidth(127));
    // A font file that is not there still gives a font: the face its file
    // name names. A freed font is gone; the default font is never freed.
    gxFont* file = gfx->loadFont("/nonexistent/dir/Courier.ttf", 12, 0);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getWidth("iiii"), file->getWidth("MMMM"));
    gxFont* real = gfx->loadFont("/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf", 20, 0);
    ASSERT_TRUE(real) << "scripts/setup installs fonts-liberation";
    EXPECT_NEAR(real->getHeight(), 20, 2);
    EXPECT_LT(real->getWidth("iiii"), real->getWidth("MMMM"));
    gfx->freeFont(arial);
    EXPECT_FALSE(gfx->verifyFont(arial));
    gfx->freeFont(gfx->getDefaultFont());
    EXPECT_TRUE(gfx->verifyFont(gfx->getDefaultFont()));
}

}  // namespace
