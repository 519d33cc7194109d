// Graphics modes of the platform runtime on SDL's dummy video driver: the
// window takes each mode's shape, bad modes are refused, and the driver and
// mode lists hold what the desktop can show.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/gxruntime/gxruntime.h"
#include "tests/support/test_debugger.h"

namespace {

class GraphicsModes : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        rt = gxRuntime::openRuntime(nullptr, "", &debugger);
        ASSERT_TRUE(rt);
    }
    void TearDown() override { gxRuntime::closeRuntime(rt); }
    RecordingDebugger debugger;
    gxRuntime* rt = nullptr;
};

TEST_F(GraphicsModes, EachModeShapesTheWindow) {
    struct Case {
        int flags, mode, depth, shownDepth;
        bool windowed, scaled;
    } cases[] = {
        {3, 1, 0, 32, true, true},    // scaled window, the desktop's depth
        {1, 2, 16, 16, true, false},  // fixed window
        {0, 3, 0, 16, false, true},   // full screen, depth chosen
        {0, 3, 24, 24, false, true},
        {4, 3, 0, 32, false, true},   // 3D full screen renders at 32 bits
    };
    for (const Case& c : cases) {
        gxGraphics* gfx = rt->openGraphics(320, 200, c.depth, 0, c.flags);
        ASSERT_TRUE(gfx) << c.flags;
        EXPECT_EQ(rt->graphicsMode(), c.mode);
        EXPECT_EQ(gfx->getDepth(), c.shownDepth);
        EXPECT_EQ(gfx->isWindowed(), c.windowed);
        EXPECT_FALSE(rt->openGraphics(320, 200, 0, 0, 1)) << "one device at a time";
        const WindowInputView view = rt->windowInputView();
        EXPECT_EQ(view.graphicsWidth, 320);
        EXPECT_EQ(view.graphicsHeight, 200);
        EXPECT_EQ(view.scaled, c.scaled);
        EXPECT_EQ(view.fullScreen, !c.windowed);
        const host::DesktopSize desktop = host::desktopSize();
        EXPECT_EQ(view.clientWidth, c.windowed ? 320 : desktop.width);
        EXPECT_EQ(view.clientHeight, c.windowed ? 200 : desktop.height);

        gfx->getBackCanvas()->setPixel(3, 4, 0xFF112233);
        gfx->flip(false);
        EXPECT_EQ(gfx->getFrontCanvas()->getPixel(3, 4) & 0xFFF0F0F0, 0xFF102030u);
        rt->closeGraphics(gfx);
        EXPECT_EQ(rt->graphicsMode(), 0);
        EXPECT_EQ(rt->windowInputView().graphicsWidth, 0);
    }
}

TEST_F(GraphicsModes, BadSizesDepthsAndDriversAreRefused) {
    const int bad[][4] = {{0, 300, 0, 1},     {400, 0, 0, 3},     {-5, 300, 32, 0}, {100000, 300, 0, 1},
                          {8000, 8000, 0, 0}, {400, 300, 8, 1},   {400, 300, 15, 0}, {400, 300, 64, 3}};
    for (auto [w, h, depth, flags] : bad) {
        EXPECT_FALSE(rt->openGraphics(w, h, depth, 0, flags)) << w << "x" << h << "x" << depth << " " << flags;
        EXPECT_EQ(rt->graphicsMode(), 0);
    }
    EXPECT_FALSE(rt->openGraphics(640, 480, 0, 1, 0)) << "there is only one driver";
    gxGraphics* gfx = rt->openGraphics(640, 480, 0, 0, 1);
    EXPECT_TRUE(gfx) << "a refused mode leaves nothing open";
    rt->closeGraphics(gfx);
}

// Full screen suspends the program when the window loses the focus and
// resumes it when it comes back; windows go on running.
TEST_F(GraphicsModes, FullScreenSuspendsWhileTheWindowHasNoFocus) {
    for (int flags : {0, 1, 3}) {
        gxGraphics* gfx = rt->openGraphics(64, 48, 32, 0, flags);
        ASSERT_TRUE(gfx);
        gfx->getFrontCanvas()->setPixel(5, 6, 0xFF123456);
        debugger.stops = debugger.runs = 0;
        rt->window().postFocusChange(false);
        rt->window().postFocusChange(true);
        EXPECT_TRUE(rt->idle());
        const int expected = flags == 0 ? 1 : 0;
        EXPECT_EQ(debugger.stops, expected) << flags;
        EXPECT_EQ(debugger.runs, expected) << flags;
        EXPECT_FALSE(rt->isSuspended());
        EXPECT_EQ(gfx->getFrontCanvas()->getPixel(5, 6), 0xFF123456u) << "the picture survives";
        rt->closeGraphics(gfx);
    }
}

TEST_F(GraphicsModes, ModesFitTheDesktopAtEveryDepthGraphicsOpens) {
    ASSERT_EQ(rt->numGraphicsDrivers(), 1);
    std::string name;
    int is3D = 0;
    rt->graphicsDriverInfo(0, &name, &is3D);
    EXPECT_EQ(name, "Desktop");
    EXPECT_EQ(is3D, 1);
    const host::DesktopSize desktop = host::desktopSize();
    const int count = rt->numGraphicsModes(0);
    ASSERT_GT(count, 0);
    bool hasDesktop = false, has640 = false;
    for (int i = 0; i < count; ++i) {
        int w, h, d, mode3D;
        rt->graphicsModeInfo(0, i, &w, &h, &d, &mode3D);
        EXPECT_TRUE(d == 16 || d == 24 || d == 32) << d;
        EXPECT_LE(w, desktop.width);
        EXPECT_LE(h, desktop.height);
        // The 3D device renders at 16 and 32 bits only.
        EXPECT_EQ(mode3D, d == 24 ? 0 : 1);
        hasDesktop |= w == desktop.width && h == desktop.height;
        has640 |= w == 640 && h == 480;
    }
    EXPECT_TRUE(hasDesktop);
    EXPECT_TRUE(has640);
}

// VWait, and Flip with its wait, wait for the next frame of the display's
// clock: each call ends in a later frame than the one before, so N calls
// take N frames. A busy machine may wake late and skip a frame; a wait never
// ends early.
TEST_F(GraphicsModes, EachVerticalWaitEndsInTheNextFrame) {
    gxGraphics* gfx = rt->openGraphics(64, 48, 0, 0, 1);
    ASSERT_TRUE(gfx);
    const host::FrameClock& clock = rt->frameClock();
    constexpr int kCalls = 30;
    for (bool byFlip : {false, true}) {
        const int64_t first = clock.frame();
        int64_t last = first;
        for (int i = 0; i < kCalls; ++i) {
            byFlip ? gfx->flip(true) : gfx->vwait();
            const int64_t now = clock.frame();
            EXPECT_GT(now, last) << (byFlip ? "Flip " : "VWait ") << i;
            last = now;
        }
        EXPECT_LE(last - first, kCalls + kCalls / 2);
    }
    rt->closeGraphics(gfx);
}

}  // namespace
