// The console on the front buffer: Print moves down a line, Input echoes
// the keys typed into the window and answers the line.
#include <gtest/gtest.h>

#include "runtime/platform/graphics/gxcanvas.h"
#include "tests/graphics2d/graphics_program.h"

namespace {

using gfx_test::command;
using gfx_test::run;
using gfx_test::str;
using input_test::typeKey;

constexpr int kA = 0x1E, kB = 0x30, kC = 0x2E, kBackspace = 0x0E, kEnter = 0x1C, kEscape = 0x01, kLeft = 0xCB;

auto print = [](const std::string& s) { command<void, krStr*>("Print$string=\"\"")(str(s)); };
auto write = [](const std::string& s) { command<void, krStr*>("Write$string")(str(s)); };
auto input = [](const std::string& s) { return krStr::take(command<krStr*, krStr*>("$Input$prompt=\"\"")(str(s))); };
auto locate = [](int x, int y) { command<void, int, int>("Locate%x%y")(x, y); };
auto stringWidth = [](const std::string& s) { return command<int, krStr*>("%StringWidth$string")(str(s)); };
auto fontHeight = [] { return command<int>("%FontHeight")(); };
auto frontBuffer = [] { return reinterpret_cast<gxCanvas*>(command<int>("%FrontBuffer")()); };

// The lit columns of a band of rows of the front buffer: [left, right).
std::pair<int, int> litColumns(int top, int bottom) {
    gxCanvas* f = frontBuffer();
    int left = 1 << 30, right = -1;
    f->lock();
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < f->getWidth(); ++x)
            if (f->getPixelFast(x, y) & 0xFFFFFF) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
    f->unlock();
    return {left, right};
}

bool ran = false;
std::string answer, cleared;

TEST(Console, PrintAndInputWorkAsAConsole) {
    ran = false;
    run([] {
        const int fh = fontHeight();
        print("Hello");
        auto [l0, r0] = litColumns(0, fh);
        EXPECT_EQ(l0 >= 0 && r0 <= stringWidth("Hello") && r0 > stringWidth("Hello") / 2, true);
        write("ab");
        print("");  // an empty line
        // Typed: a b Backspace Left c Enter, so "ca".
        for (int key : {kA, kB, kBackspace, kLeft, kC, kEnter}) typeKey(key);
        answer = input("> ");
        auto [l2, r2] = litColumns(fh * 2, fh * 3);
        EXPECT_LE(l2, 2);
        EXPECT_LE(r2, stringWidth("> ca"));
        EXPECT_GT(r2, stringWidth("> c"));
        for (int key : {kA, kEscape, kEnter}) typeKey(key);
        cleared = input("");
        // Locate clamps to the front buffer; the next line scrolls the
        // buffer up by exactly the overflow, so "ab" moves to the top.
        locate(-5, 10000);
        print("end");
        const int h = frontBuffer()->getHeight();
        auto [le, re] = litColumns(h - fh, h);
        EXPECT_GT(re, 0);
        EXPECT_LE(re, stringWidth("end"));
        auto [lt, rt] = litColumns(0, fh);
        EXPECT_GT(rt, stringWidth("a"));
        EXPECT_LE(rt, stringWidth("ab"));
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(answer, "ca");
    EXPECT_EQ(cleared, "");
}

}  // namespace
