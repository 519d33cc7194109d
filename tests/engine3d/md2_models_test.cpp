// MD2 models through LoadMD2 and AnimateMD2: assimp-testmodels' faerie.md2
// and sydney.md2 play the poses that the test decodes from the files
// itself, read from the vertices the recording device was given; small
// files written here show the reading rules and the broken files that load
// as 0.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/engine3d/md2/md2_data.h"
#include "runtime/engine3d/md2/md2_model.h"
#include "tests/engine3d/bmp_fixture.h"
#include "tests/engine3d/engine3d_program.h"
#include "tests/support/md2_file.h"
#include "tests/support/process_runner.h"

using namespace engine3d_test;

namespace {

namespace fs = std::filesystem;

// Names are appended without a separator, so the trailing slash has to stay.
const std::string kMd2Models = "/usr/share/assimp/models/MD2/";

// Gives a test its own temporary directory on top of the engine fixture. SetUp fills folder()
// after the base is ready, and TearDown undoes the two steps in reverse.
class Md2Test : public Engine3DTest {
protected:
    void SetUp() override {
        Engine3DTest::SetUp();
        folder() = makeTempDir();
    }
    void TearDown() override {
        fs::remove_all(folder());
        Engine3DTest::TearDown();
    }

public:
    // One string serves the whole process and SetUp overwrites it, so a path built from it holds
    // only until that test's TearDown removes the directory.
    static std::string& folder() {
        static std::string dir;
        return dir;
    }
};

int loadMD2(const std::string& file) {
    return command<int, krStr*, int>("%LoadMD2$file%parent=0")(krStr::make(file), 0);
}

// The defaults written in the signature play no part here, because all six values are passed. A
// transition of 0 starts the new range at once, without a blend.
void animateMD2(int m, int mode, float speed, int first, int last, float transition = 0) {
    command<void, int, int, float, int, int, float>(
        "AnimateMD2%md2%mode=1#speed=1%first_frame=0%last_frame=9999#transition=0")(m, mode, speed, first, last,
                                                                                    transition);
}

void updateWorld(float elapsed) {
    command<void, float>("UpdateWorld#elapsed_time=1")(elapsed);
}

float animTime(int m) {
    return command<float, int>("#MD2AnimTime%md2")(m);
}

int animating(int m) {
    return command<int, int>("%MD2Animating%md2")(m);
}

// A camera that sees the model placed 150 units ahead of it.
void lookAt(int model) {
    command<int, int>("%CreateCamera%parent=0")(0);
    // The wanted poses carry no trace of these 150 units: drawnIs compares with the file's own
    // positions, so the recorded vertices are expected in the model's space.
    command<void, int, float, float, float, int>("PositionEntity%entity#x#y#z%global=0")(model, 0, 0, 150, 0);
}

// The vertices drawn by the latest render.
const std::vector<host::d3d::Vertex>& drawn() {
    // Earlier draws are dropped first; otherwise the vertices of a previous pose could be taken
    // for this one.
    recorder()->clearCalls();
    command<void, float>("RenderWorld#tween=1")(1);
    return recorder()->drawnVertices();
}

using Pose = std::vector<std::array<float, 3>>;

// Gives one position per (vertex, texture coordinate) pair, so a vertex used with two texture
// coordinates appears twice. The order must match the order in which the model welds its vertices,
// since drawnIs compares index by index.
Pose framePose(const Md2File& file, int frame) {
    Pose out;
    for (const auto& [xyz, st] : file.shownVertices()) out.push_back(file.position(frame, xyz));
    return out;
}

// Mixes linearly, with t = 0 giving a and t = 1 giving b: 10 and 14 at 0.25 give 11. Both poses
// must come from the same file, as b is read at the indices of a.
Pose blend(const Pose& a, const Pose& b, float t) {
    Pose out = a;
    for (size_t v = 0; v < a.size(); ++v)
        for (int c = 0; c < 3; ++c) out[v][c] = a[v][c] + (b[v][c] - a[v][c]) * t;
    return out;
}

::testing::AssertionResult drawnIs(const Pose& want) {
    // Asking for the vertices renders the world, so a check also costs one render. It does not
    // advance the animation; that is left to updateWorld.
    const std::vector<host::d3d::Vertex>& got = drawn();
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " vertices drawn, " << want.size() << " wanted";
    for (size_t v = 0; v < got.size(); ++v) {
        const float p[3] = {got[v].x, got[v].y, got[v].z};
        // The tolerance grows with the value: 0.001 around 0 and 0.025 for a wanted 24. The
        // comparison is negated so that a NaN coordinate fails instead of slipping through.
        for (int c = 0; c < 3; ++c)
            if (!(std::fabs(p[c] - want[v][c]) <= 1e-3f * (1 + std::fabs(want[v][c]))))
                return ::testing::AssertionFailure() << "vertex " << v << " axis " << c << ": " << p[c] << " vs "
                                                     << want[v][c];
    }
    return ::testing::AssertionSuccess();
}

// What one play shows: frames A and B at a fraction, after the updates.
struct PlayCase {
    const char* what;
    // In the table 1 loops, 2 runs back and forth and 3 plays once. The transition test also
    // passes 0, which holds the first frame.
    int mode;
    float speed;
    int first, last;
    // Elapsed times passed to UpdateWorld one after another. Several entries check that a turn or
    // an end reached in one update carries over into the next.
    std::vector<float> updates;
    float time;
    // A negative frameA marks a case whose exact time is not predicted; the test then checks the
    // range and the pose belonging to the reported time.
    int frameA, frameB;
    float fraction;
    // Compared with MD2Animating after the last update, so a play that has reached its end or has
    // speed 0 expects false.
    bool playing;
};

// A loop over 0 to 10 is 10 frames long, with frame 10 standing for frame 0: 10.5 becomes 0.5, and
// half a frame backwards from 0 becomes 9.5. The back and forth case goes 8 + 4 = 12, is reflected
// at 10 to 8, and then moves on down to 7. A last frame of 9999 is cut to 197, the last index of a
// file of 198 frames.
const PlayCase kPlays[] = {
    {"loop", 1, 1, 0, 39, {12.25f}, 12.25f, 12, 13, 0.25f, true},
    {"loop shows 9 into 0, never 10", 1, 1, 0, 10, {9.5f}, 9.5f, 9, 0, 0.5f, true},
    {"loop wraps", 1, 1, 0, 10, {10.5f}, 0.5f, 0, 1, 0.5f, true},
    {"loop backwards starts at first", 1, -1, 0, 10, {0.5f}, 9.5f, 9, 0, 0.5f, true},
    {"ping-pong turns", 2, 1, 0, 10, {8, 4, 1}, 7, 7, 8, 0, true},
    {"ping-pong backwards starts at last", 2, -1, 0, 10, {2}, 8, 8, 9, 0, true},
    {"one-shot ends at last", 3, 2, 0, 10, {4.5f, 1}, 10, 10, 11, 0, false},
    {"swapped range", 3, 1, 20, 5, {2}, 7, 7, 8, 0, true},
    {"last beyond the file", 3, 1, 190, 9999, {5.5f, 20}, 197, 197, 197, 0, false},
    {"speed 0 holds first", 1, 0, 30, 40, {3}, 30, 30, 30, 0, false},
    {"huge speed loops in range", 1, 1e30f, 0, 39, {0.37f, 1, 3}, -1, -1, -1, 0, true},
    {"huge speed turns in range", 2, -3.3e7f, 5, 17, {0.37f, 1, 3}, -1, -1, -1, 0, true},
};

TEST_F(Md2Test, RealModelsLoadWithTheirFramesAndShowTheFilesPoses) {
    for (const char* name : {"faerie.md2", "sydney.md2"}) {
        SCOPED_TRACE(name);
        static std::string path;
        // The program lambda captures nothing, so what it reads has to be static. Assigning on a
        // line of its own matters: a static's initialiser would run only for the first of the two
        // names.
        path = kMd2Models + name;
        ASSERT_TRUE(fs::exists(path)) << "scripts/setup installs assimp-testmodels";
        static Md2File file;
        file = Md2File::read(path);
        // The rows of kPlays that end at 197 rely on this count, so another number stops the test
        // here.
        ASSERT_EQ(file.frames.size(), 198u);
        auto d = runProgram([] {
            open3D();
            const int m = loadMD2(path);
            ASSERT_NE(m, 0);
            lookAt(m);
            EXPECT_EQ((command<int, int>("%MD2AnimLength%md2")(m)), 198);
            const Md2Data& data = object<Md2Model>(m)->data();
            // The model must hold one vertex per distinct pair, the same welding that framePose
            // follows; a different count would make the pose checks below meaningless.
            EXPECT_EQ(data.vertexCount, static_cast<int>(file.shownVertices().size()));
            EXPECT_EQ(data.triangleCount, static_cast<int>(file.triangles.size()));
            EXPECT_TRUE(drawnIs(framePose(file, 0)));
            for (const PlayCase& c : kPlays) {
                SCOPED_TRACE(c.what);
                // The cases share one model and run in sequence. Each starts its range afresh
                // without a transition, so the state left by the case before does not enter into
                // it.
                animateMD2(m, c.mode, c.speed, c.first, c.last);
                for (float e : c.updates) updateWorld(e);
                EXPECT_EQ(animating(m), c.playing);
                const float t = animTime(m);
                if (c.frameA < 0) {
                    // Only the range is known.
                    const int lo = std::min(c.first, c.last), hi = std::max(c.first, c.last);
                    // With speeds this large the rounding of the float product decides the exact
                    // time, so the test asks only that it stays within the range, both ends
                    // included.
                    EXPECT_TRUE(t >= lo && t <= hi) << t;
                    const int a = static_cast<int>(std::floor(t));
                    const int b = std::min(a + 1, 197);
                    // The wanted pose is rebuilt from the reported time. In a loop over 0 to 39, a
                    // time of 38.5 mixes frame 38 with frame 0, because 39 is the wrap point.
                    // Elsewhere the next frame is used, capped at the file's last index.
                    EXPECT_TRUE(drawnIs(blend(framePose(file, a), framePose(file, c.mode == 1 && b == hi ? lo : b),
                                              t - a)));
                    continue;
                }
                EXPECT_NEAR(t, c.time, 1e-4);
                EXPECT_TRUE(drawnIs(blend(framePose(file, c.frameA), framePose(file, c.frameB), c.fraction)));
            }
        });
        EXPECT_EQ(errorOf(d), "");
    }
}

// A transition blends from the pose shown into the new range's first frame
// by one step per update, whatever the elapsed time; one started during
// another starts from the pose that one shows.
TEST_F(Md2Test, TransitionsBlendFromTheShownPoseOverTheirUpdates) {
    static const std::string path = kMd2Models + "faerie.md2";
    ASSERT_TRUE(fs::exists(path)) << "scripts/setup installs assimp-testmodels";
    static const Md2File file = Md2File::read(path);
    auto d = runProgram([] {
        open3D();
        const int m = loadMD2(path);
        ASSERT_NE(m, 0);
        lookAt(m);
        animateMD2(m, 1, 1, 0, 39);
        updateWorld(12.25f);
        // This pose is worked out from the file before the next play begins, since the transition
        // below has to start from it and not from a whole frame.
        const Pose shown = blend(framePose(file, 12), framePose(file, 13), 0.25f);
        animateMD2(m, 1, 1, 100, 120, 10);
        // The elapsed times run 7.5, 15, 22.5 and 30, yet they count as four steps of ten, which
        // gives the 0.4 below. Were elapsed time used, the transition would already be over.
        for (int n = 1; n <= 4; ++n) updateWorld(n * 7.5f);
        EXPECT_EQ(animating(m), 1);
        // While the blend runs, the time stays at the new range's first frame.
        EXPECT_NEAR(animTime(m), 100, 1e-5);
        EXPECT_TRUE(drawnIs(blend(shown, framePose(file, 100), 0.4f)));
        for (int n = 5; n <= 9; ++n) updateWorld(0.5f);
        EXPECT_NEAR(animTime(m), 100, 1e-5);
        // The tenth update ends it and plays on in the same update.
        updateWorld(0.5f);
        // The tenth step completes the blend and its elapsed 0.5 is also played, so the time is
        // 100.5 and not 100.
        EXPECT_NEAR(animTime(m), 100.5f, 1e-5);
        EXPECT_TRUE(drawnIs(blend(framePose(file, 100), framePose(file, 101), 0.5f)));

        // Half way into a second transition, a third starts from its pose.
        animateMD2(m, 3, 1, 150, 160, 10);
        for (int n = 0; n < 5; ++n) updateWorld(1);
        // Five of ten steps give 0.5. The starting side is the pose at 100.5, itself a mix of two
        // frames, so the model has to keep a whole pose and not just a frame number.
        const Pose halfway = blend(blend(framePose(file, 100), framePose(file, 101), 0.5f), framePose(file, 150), 0.5f);
        EXPECT_TRUE(drawnIs(halfway));
        // Mode 0 with speed 0 has nothing to play after the blend, so the model counts as
        // animating for these four updates alone.
        animateMD2(m, 0, 0, 60, 60, 4);
        EXPECT_EQ(animating(m), 1);  // while the transition runs
        for (int n = 0; n < 2; ++n) updateWorld(1);
        EXPECT_TRUE(drawnIs(blend(halfway, framePose(file, 60), 0.5f)));
        for (int n = 0; n < 2; ++n) updateWorld(1);
        // The fourth step ends the transition, and with it the animating state; the model then
        // rests exactly on frame 60.
        EXPECT_EQ(animating(m), 0);
        EXPECT_TRUE(drawnIs(framePose(file, 60)));
    });
    EXPECT_EQ(errorOf(d), "");
}

// Copies share the file's data and play on their own; the data lives on
// with the last of them.
TEST_F(Md2Test, CopiesShareTheDataAndPlayApart) {
    static const std::string path = kMd2Models + "sydney.md2";
    ASSERT_TRUE(fs::exists(path)) << "scripts/setup installs assimp-testmodels";
    static const Md2File file = Md2File::read(path);
    auto d = runProgram([] {
        open3D();
        const int m = loadMD2(path);
        ASSERT_NE(m, 0);
        const int copy = command<int, int, int>("%CopyEntity%entity%parent=0")(m, 0);
        ASSERT_NE(copy, 0);
        // Comparing addresses, not contents, shows that the copy refers to the same data and has
        // not duplicated it.
        EXPECT_EQ(&object<Md2Model>(copy)->data(), &object<Md2Model>(m)->data());
        animateMD2(m, 1, 1, 0, 39);
        updateWorld(5);
        EXPECT_NEAR(animTime(copy), 0, 1e-6);
        EXPECT_EQ(animating(copy), 0);
        // Freeing the original first makes the copy the sole holder of the data. The render below
        // would fail if the data had gone with the original, and it draws the copy alone.
        command<void, int>("FreeEntity%entity")(m);
        lookAt(copy);
        EXPECT_TRUE(drawnIs(framePose(file, 0)));
    });
    EXPECT_EQ(errorOf(d), "");
}

// A model of three vertices over two frames, with triangles that share
// vertices with other texture coordinates and triangles that name what the
// file does not have.
Md2File smallModel() {
    Md2File f;
    // Texture coordinates are in texels of the skin. The test below divides them by 64 and 32, so
    // (32, 8) becomes (0.5, 0.25).
    f.st = {{0, 0}, {32, 8}, {64, 32}, {16, 16}};
    // A triangle is three vertex indices followed by three texture coordinate indices. The second
    // one uses vertex 0 with coordinate 3, the third names vertex 5 of three, and the last names
    // coordinate 9 of four.
    f.triangles = {{0, 1, 2, 0, 1, 2}, {0, 1, 2, 3, 1, 2}, {0, 1, 5, 0, 1, 2}, {0, 1, 2, 0, 9, 2}};
    Md2File::Frame a;
    a.scale[0] = 1, a.scale[1] = 2, a.scale[2] = 3;
    a.translate[0] = 10, a.translate[1] = 20, a.translate[2] = 30;
    // An entry is three packed coordinates and a normal index. A coordinate is multiplied by the
    // frame's scale and moved by its translation, axis by axis.
    a.vertices = {{1, 2, 3, 5}, {4, 0, 0, 200}, {0, 4, 0, 32}};
    Md2File::Frame b = a;
    // Only the file's x differs between the frames. It becomes the engine's z, which is why the
    // bounds check looks at z.
    b.translate[0] = -10;
    f.frames = {a, b};
    return f;
}

TEST_F(Md2Test, VerticesAreWeldedTurnedIntoEngineAxesAndWoundAsTheFormatSays) {
    static std::string path;
    path = folder() + "/small.MD2";
    smallModel().save(path);
    auto d = runProgram([] {
        open3D();
        const int m = loadMD2(path);
        ASSERT_NE(m, 0);
        const Md2Data& data = object<Md2Model>(m)->data();
        EXPECT_EQ(data.frameCount, 2);
        // Vertex 0 with texture coordinates 0 and 3 is two vertices; the
        // triangles naming vertex 5 and texture coordinate 9 are left out.
        ASSERT_EQ(data.vertexCount, 4);
        // Corners two and three trade places: the file's 0, 1, 2 is stored as 0, 2, 1. The second
        // triangle differs just in its first corner, the welded vertex 3.
        EXPECT_EQ(data.triangles, (std::vector<uint16_t>{0, 2, 1, 3, 2, 1}));
        lookAt(m);
        const std::vector<host::d3d::Vertex> v = drawn();
        ASSERT_EQ(v.size(), 4u);
        // File (1 * 1 + 10, 2 * 2 + 20, 3 * 3 + 30) is engine (24, 39, 11).
        EXPECT_EQ(v[0].x, 24);
        EXPECT_EQ(v[0].y, 39);
        EXPECT_EQ(v[0].z, 11);
        // Vertex 3 is file vertex 0 again, so the position must agree; what sets it apart is the
        // texture coordinate checked below.
        EXPECT_EQ(v[3].x, v[0].x);
        EXPECT_EQ(v[3].y, v[0].y);
        EXPECT_EQ(v[3].z, v[0].z);
        // Texture coordinates over the skin's size.
        EXPECT_EQ(v[1].u0, 0.5f);
        EXPECT_EQ(v[1].v0, 0.25f);
        EXPECT_EQ(v[3].u0, 0.25f);
        EXPECT_EQ(v[3].v0, 0.5f);
        EXPECT_EQ(v[2].u1, 0);
        EXPECT_EQ(v[0].argb, 0xFFFFFFFFu);
        // Normal 5 is the file's (0, 0, 1), the engine's (0, 1, 0); index
        // 200 is past the table and names normal 0.
        EXPECT_NEAR(v[0].nx, 0, 1e-6);
        EXPECT_NEAR(v[0].ny, 1, 1e-6);
        EXPECT_NEAR(v[1].nx, 0, 1e-6);
        // Normal 0 of the format's table is (-0.525731, 0, 0.850651) in the file's axes. Moving x,
        // y, z to z, x, y, as for positions, gives the values expected here.
        EXPECT_NEAR(v[1].ny, 0.850651f, 1e-6);
        EXPECT_NEAR(v[1].nz, -0.525731f, 1e-6);
        // The bounds take in both frames.
        EXPECT_EQ(data.bounds.a.z, -10);
        EXPECT_EQ(data.bounds.b.z, 14);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Md2Test, BrokenFilesLoadAsZero) {
    struct Broken {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture; they change the
        // model they are handed.
        void (*spoil)(Md2File&);
        int cut;  // bytes taken off the end
    };
    // Each row spoils one thing in a model that otherwise loads. The overridden vertex count is
    // chosen for its size: 0x40000000 entries of 4 bytes make 2^32, which is 0 in 32-bit
    // arithmetic, so a size check done in 32 bits would let it pass.
    static const Broken kBroken[] = {
        {"identifier", [](Md2File& f) { f.identifier = 0x32504448; }, 0},
        {"version", [](Md2File& f) { f.version = 7; }, 0},
        {"no frames", [](Md2File& f) { f.frames.clear(); }, 0},
        {"skin width 0", [](Md2File& f) { f.skinWidth = 0; }, 0},
        {"frames cut short", [](Md2File&) {}, 1},
        {"vertex count beyond the bytes", [](Md2File& f) { f.xyzCountOverride = 0x40000000; }, 0},
        {"scale not a number", [](Md2File& f) { f.frames[1].scale[2] = NAN; }, 0},
        {"more vertices than 16 bits index",
         [](Md2File& f) {
             // 65537 distinct (vertex, texture coordinate) pairs.
             f.st.assign(256, {0, 0});
             // 257 vertices with 256 texture coordinates allow 65792 pairs, enough for the 65537
             // needed. Both frames must grow alike, as they share one vertex count.
             f.frames[0].vertices.resize(257, {0, 0, 0, 0});
             f.frames[1].vertices.resize(257, {0, 0, 0, 0});
             f.triangles.clear();
             for (int n = 0; n < 0x10001; n += 3) {
                 std::array<uint16_t, 6> t;
                 for (int c = 0; c < 3; ++c) {
                     // The last triangle starts at 65535 and would reach 65537, so the pair number
                     // is held at 65536. That pair, vertex 256 with coordinate 0, is the one that
                     // no longer fits a 16-bit index.
                     const int pair = std::min(n + c, 0x10000);
                     t[c] = static_cast<uint16_t>(pair / 256), t[3 + c] = static_cast<uint16_t>(pair % 256);
                 }
                 f.triangles.push_back(t);
             }
         },
         0},
    };
    static std::vector<std::string> paths;
    // The list is static for the program lambda, so it has to be emptied in case the test runs
    // again in the same process.
    paths.clear();
    for (const Broken& b : kBroken) {
        Md2File f = smallModel();
        b.spoil(f);
        std::vector<uint8_t> bytes = f.bytes();
        bytes.resize(bytes.size() - b.cut);
        paths.push_back(folder() + "/" + std::to_string(paths.size()) + ".md2");
        Md2File::writeBytes(paths.back(), bytes);
    }
    paths.push_back(folder() + "/missing.md2");
    auto d = runProgram([] {
        open3D();
        for (size_t n = 0; n < paths.size(); ++n) {
            // The paths run in the order of the table with one extra at the end, a file that was
            // never written; its index lies past the table.
            SCOPED_TRACE(n < std::size(kBroken) ? kBroken[n].what : "missing");
            EXPECT_EQ(loadMD2(paths[n]), 0);
        }
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Md2Test, TheCommandsCheckTheirEntities) {
    auto d = runProgram([] {
        open3D();
        const int pivot = command<int, int>("%CreatePivot%parent=0")(0);
        // A pivot fails the general model check, while the cube below passes for a model and is
        // refused for not being an MD2 one. The two messages keep these cases apart.
        animateMD2(pivot, 1, 1, 0, 10);
    });
    EXPECT_EQ(errorOf(d), "Entity is not a model");
    d = runProgram([] {
        open3D();
        const int cube = command<int, int>("%CreateCube%parent=0")(0);
        animTime(cube);
    });
    EXPECT_EQ(errorOf(d), "Entity is not an MD2 Model");
    d = runProgram([] {
        open3D();
        // The named file was not created either, yet the wanted message is about the parent, so a
        // bad parent handle must be reported ahead of a failed load.
        command<int, krStr*, int>("%LoadMD2$file%parent=0")(krStr::make("x.md2"), 12345);
    });
    EXPECT_EQ(errorOf(d), "Parent entity does not exist");
}

// The box of the pixels a frame lit (the camera clears to black).
struct Extent {
    // The starting edges are inside out, beyond any column or row expected here, so the first lit
    // pixel sets all four. With nothing lit, width and height come out negative.
    int lit = 0, left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    // Both edges are lit pixels and count: left 3 and right 5 make a width of 3.
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

Extent litExtent(const BmpImage& image) {
    Extent e;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // The top byte is masked off, so black counts as unlit whatever its alpha.
            if ((image.at(x, y) & 0xFFFFFF) == 0) continue;
            ++e.lit;
            e.left = std::min(e.left, x), e.right = std::max(e.right, x);
            e.top = std::min(e.top, y), e.bottom = std::max(e.bottom, y);
        }
    return e;
}

// A program draws sydney.md2 seen from the side on the OpenGL device:
// standing, the figure is tall; in the file's last frame it lies dead.
TEST(Md2Programs, AProgramPlaysAndDrawsARealModel) {
    ASSERT_TRUE(fs::exists(kMd2Models + "sydney.md2")) << "scripts/setup installs assimp-testmodels";
    const std::string dir = makeTempDir();
    ProcessOptions options;
    options.workDir = dir;
    // Both variables are emptied so that the program has to render without a window system.
    options.env = {"DISPLAY=", "WAYLAND_DISPLAY="};
    const ProcessResult r = runProcess({modulePath("engine3d_md2"), dir + "/report.txt"}, options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(dir + "/report.txt"),
              "missing=0 frames=198 time=10000 animating=1 end=197000 stopped=1\r\n");
    const Extent standing = litExtent(readBmp(dir + "/stand.bmp"));
    const Extent dead = litExtent(readBmp(dir + "/dead.bmp"));
    EXPECT_GT(standing.lit, 300);
    EXPECT_GT(dead.lit, 150);
    EXPECT_GT(standing.height(), 2 * standing.width());
    EXPECT_GT(dead.width(), 3 * dead.height());
    // Rows count downwards, so a larger top means that the lying figure's highest pixel is more
    // than 20 rows below the standing one's.
    EXPECT_GT(dead.top, standing.top + 20);
    fs::remove_all(dir);
}

}  // namespace
