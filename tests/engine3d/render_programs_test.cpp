// The world render's pixels, from a program run as a process on the OpenGL
// device without a display: each frame is read back from the BMP it saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine3d/bmp_fixture.h"
#include "tests/support/process_runner.h"

namespace {

namespace fs = std::filesystem;

// Runs one rendering program, then judges the bitmaps it saved by sampling pixels, counting them
// or comparing whole frames. Each check gets the same Frames object, which reads a named file from
// the run's directory when asked, so that directory must last until the final check. Colours are
// compared with a small tolerance to allow for rounding. The cube check goes further: it builds
// the outline from corners the program reports and tests every pixel against it.
struct Rgb {
    int r, g, b;
};

Rgb rgb(uint32_t c) {
    // Shifts bind tighter than &, so each channel is moved down and then masked: 0xFF8000 gives
    // 255, 128, 0, and bits above 23 are ignored.
    return {static_cast<int>(c >> 16 & 255), static_cast<int>(c >> 8 & 255), static_cast<int>(c & 255)};
}

// Within 2 per channel.
::testing::AssertionResult near(uint32_t got, Rgb want) {
    const Rgb g = rgb(got);
    if (std::abs(g.r - want.r) <= 2 && std::abs(g.g - want.g) <= 2 && std::abs(g.b - want.b) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << g.r << "," << g.g << "," << g.b << ") want (" << want.r << ","
                                         << want.g << "," << want.b << ")";
}

struct Point {
    double x, y;
};

// The convex hull, counter-clockwise in a y-down frame's numbers.
std::vector<Point> hull(std::vector<Point> p) {
    // Both passes below rely on this order by x, then y. At least one point is needed, since
    // p.size() - 1 would wrap on an empty list; the caller stops below three.
    std::sort(p.begin(), p.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto cross = [](Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    // Room for both chains before the repeated end point is dropped. In the loops, a cross product
    // of zero also pops a point, so duplicates and points along an edge do not survive as corners.
    std::vector<Point> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // The second chain runs back from right to left. Starting t at k + 1 keeps its pops from
    // eating into the finished first chain.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The second chain ends on the point the first began with, so the last entry is a repeat.
    h.resize(k - 1);
    return h;
}

// Signed distance from a convex polygon's boundary: positive inside.
double insideBy(const std::vector<Point>& poly, Point q) {
    // Takes the smallest distance to any edge's line: in a square from 0 to 10, (3, 5) gives 3 and
    // (-2, 5) gives -2. The corners must be in hull's order, as the reverse order would flip the
    // sign.
    double d = 1e9;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point a = poly[i], b = poly[(i + 1) % poly.size()];
        const double ex = b.x - a.x, ey = b.y - a.y;
        d = std::min(d, (ex * (q.y - a.y) - ey * (q.x - a.x)) / std::hypot(ex, ey));
    }
    return d;
}

// The program's frames, read from the folder it ran in.
class Frames {
public:
    explicit Frames(std::string dir) : dir_(std::move(dir)) {}
    BmpImage operator()(const std::string& name) const {
        BmpImage image = readBmp(dir_ + "/" + name);
        EXPECT_EQ(image.width, 160) << name;
        EXPECT_EQ(image.height, 120) << name;
        if (image.pixels.empty()) {  // missing: a magenta frame that every check fails on
            image.width = 160;
            image.height = 120;
            // A full-sized frame also keeps the checks' fixed pixel positions within the image.
            image.pixels.assign(160 * 120, 0xFF00FF);
        }
        return image;
    }
    std::string report() const {
        std::string text = readFile(dir_ + "/report.txt");
        std::erase(text, '\r');
        return text;
    }

private:
    std::string dir_;
};

void checkFullBrightCubeFillsTheHullOfItsProjectedCorners(const Frames& frame) {
    const BmpImage image = frame("cube.bmp");
        std::istringstream in(frame.report());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line.rfind("corners=", 0), 0u) << line;
    std::vector<Point> corners;
    // The 8 skipped characters are "corners=". What follows is x,y pairs in thousandths of a
    // pixel, so 80500,60250 is the point (80.5, 60.25).
    std::istringstream numbers(line.substr(8));
    int x, y;
    char comma;
    while (numbers >> x >> comma >> y) corners.push_back({x / 1000.0, y / 1000.0});
    EXPECT_EQ(corners.size(), 8u);
    if (corners.size() < 3) return;
    const std::vector<Point> h = hull(corners);
    int wrong = 0, inside = 0;
    for (int py = 0; py < 120; ++py)
        for (int px = 0; px < 160; ++px) {
            // Pixels are sampled at their centres, hence the half added to each coordinate.
            const double d = insideBy(h, {px + 0.5, py + 0.5});
            if (std::abs(d) < 1) continue;  // the silhouette within a pixel
            inside += d > 0;
            if (!near(image.at(px, py), d > 0 ? Rgb{255, 0, 0} : Rgb{0, 0, 0})) ++wrong;
        }
    // Without this, a tiny or misplaced outline could pass with no wrong pixels simply because
    // hardly any were tested inside it.
    EXPECT_GT(inside, 500);
    EXPECT_EQ(wrong, 0);
    // Continues on the same stream, so it reads the report's second line.
    std::getline(in, line);
    EXPECT_EQ(line, "tris=12");
}

void checkLitSphereCentreIsAmbientPlusDiffuse(const Frames& frame) {
    EXPECT_TRUE(near(frame("sphere.bmp").at(80, 60), {192, 192, 192}));
}

void checkTheLowerOrderCameraClearsOverTheHigher(const Frames& frame) {
    const BmpImage image = frame("cameras.bmp");
    EXPECT_TRUE(near(image.at(30, 60), {255, 0, 0}));
    EXPECT_TRUE(near(image.at(80, 60), {0, 0, 255}));
    EXPECT_TRUE(near(image.at(150, 60), {0, 0, 255}));
}

void checkTranslucentQuadsBlendFarthestFirst(const Frames& frame) {
    const BmpImage image = frame("alpha.bmp");
    // Half red over black gives 128, 0, 0; half green over that gives 64, 128, 0. The opposite
    // order would give 128, 64, 0, so this pixel shows which quad was blended first.
    EXPECT_TRUE(near(image.at(80, 60), {64, 128, 0}));   // green over red over black
    EXPECT_TRUE(near(image.at(104, 60), {128, 0, 0}));  // the far quad alone
    EXPECT_TRUE(near(image.at(2, 2), {0, 0, 0}));
}

void checkAMirrorLevelWithTheEyeGivesASymmetricFrame(const Frames& frame) {
    const BmpImage image = frame("mirror.bmp");
    int lit = 0, unmatched = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 160; ++x) {
            // A comparison result converts to bool, so each match adds one.
            lit += near(image.at(x, y), {255, 255, 255});
            bool matched = false;  // within a pixel of the mirrored place
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    // Row y pairs with row 119 - y. Limiting the search to rows 60 and below keeps
                    // a pixel in row 59 from matching itself.
                    const int mx = x + dx, my = 119 - y + dy;
                    if (mx >= 0 && mx < 160 && my >= 60 && my < 120)
                        matched = near(image.at(mx, my), rgb(image.at(x, y)));
                }
            unmatched += !matched;
        }
    // A blank frame is symmetric too, so some white must be present for the match to mean
    // anything.
    EXPECT_GT(lit, 100);
    EXPECT_EQ(unmatched, 0);
}

void checkOneOrTwoTextureUnitsDrawTheSameImage(const Frames& frame) {
    const BmpImage on = frame("multitex_on.bmp"), off = frame("multitex_off.bmp");
    int different = 0;
    // Pixels are compared with the tolerance of near, since the two ways of drawing may round
    // differently.
    for (size_t n = 0; n < on.pixels.size(); ++n) different += !near(off.pixels[n], rgb(on.pixels[n]));
    EXPECT_EQ(different, 0);
    // Both layers show: the quarters differ.
    EXPECT_NE(on.at(70, 50), on.at(90, 70));
    EXPECT_NE(on.at(90, 50), on.at(70, 50));
}

void checkFogHalfwayAndNothingBeyondTheFarRange(const Frames& frame) {
    const BmpImage image = frame("fog.bmp");
    // 128, 128, 255 is the midpoint between white and blue, within rounding.
    EXPECT_TRUE(near(image.at(64, 60), {128, 128, 255}));
    EXPECT_TRUE(near(image.at(90, 60), {0, 255, 0}));
}

void checkWireframeDrawsTheEdgesOnly(const Frames& frame) {
    const BmpImage image = frame("wireframe.bmp");
    int lit = 0;
    for (uint32_t p : image.pixels) lit += near(p, {255, 255, 255});
    // The lower bound rules out an empty frame. The upper one, under 8 percent of the 19200
    // pixels, rules out a shape drawn filled.
    EXPECT_GT(lit, 200);
    EXPECT_LT(lit, 1500);
    EXPECT_TRUE(near(image.at(100, 40), {0, 0, 0}));
}

void checkHalfATweenDrawsHalfwayBetweenCaptureAndNow(const Frames& frame) {
    // The same pixel is white in one frame and black in the other, so a tween that ignored the
    // captured state and drew the current one would fail here.
    EXPECT_TRUE(near(frame("tween.bmp").at(80, 60), {255, 255, 255}));
    EXPECT_TRUE(near(frame("current.bmp").at(80, 60), {0, 0, 0}));
}

// One run of the program draws every frame: it is slow on software
// rendering, so all the checks share it.
TEST(RenderPrograms, FramesOfTheWorldRender) {
    const std::string dir = makeTempDir();
    ProcessOptions options;
    options.workDir = dir;
    options.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
    options.timeoutMs = 240000;
    const ProcessResult r = runProcess({modulePath("engine3d_render")}, options);
    // ASSERT ends the test at once, as the frames of a failed run are not worth checking.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Frames frames(dir);
    // A check runs only if it has a row here. The name is what failure messages show through
    // SCOPED_TRACE.
    const struct {
        const char* name;
        void (*check)(const Frames&);
    } checks[] = {
        {"FullBrightCubeFillsTheHullOfItsProjectedCorners", checkFullBrightCubeFillsTheHullOfItsProjectedCorners},
        {"LitSphereCentreIsAmbientPlusDiffuse", checkLitSphereCentreIsAmbientPlusDiffuse},
        {"TheLowerOrderCameraClearsOverTheHigher", checkTheLowerOrderCameraClearsOverTheHigher},
        {"TranslucentQuadsBlendFarthestFirst", checkTranslucentQuadsBlendFarthestFirst},
        {"AMirrorLevelWithTheEyeGivesASymmetricFrame", checkAMirrorLevelWithTheEyeGivesASymmetricFrame},
        {"OneOrTwoTextureUnitsDrawTheSameImage", checkOneOrTwoTextureUnitsDrawTheSameImage},
        {"FogHalfwayAndNothingBeyondTheFarRange", checkFogHalfwayAndNothingBeyondTheFarRange},
        {"WireframeDrawsTheEdgesOnly", checkWireframeDrawsTheEdgesOnly},
        {"HalfATweenDrawsHalfwayBetweenCaptureAndNow", checkHalfATweenDrawsHalfwayBetweenCaptureAndNow},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.name);
        c.check(frames);
    }
    fs::remove_all(dir);
}

}  // namespace
