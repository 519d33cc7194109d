// Levels through LoadBSP and the world: a small level written here shows
// the kinds of faces, patch tessellation and the checks on damaged files;
// three maps of Debian's openarena-081-maps load, draw what a camera inside
// sees with each face at most once, take picks and stop a walking entity.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/engine3d/bsp/bsp_model.h"
#include "runtime/engine3d/collision/triangle_tree.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "tests/engine3d/draw_log_device.h"
#include "tests/engine3d/engine3d_program.h"
#include "tests/support/bsp_writer.h"
#include "tests/support/openarena_maps.h"

using namespace engine3d_test;

namespace {

int loadBSP(const std::string& file, float gamma = 0) {
    return command<int, krStr*, float, int>("%LoadBSP$file#gamma_adj=0%parent=0")(krStr::make(file), gamma, 0);
}

const auto positionEntity = [](int e, float x, float y, float z) {
    command<void, int, float, float, float, int>("PositionEntity%entity#x#y#z%global=0")(e, x, y, z, 0);
};
const auto rotateEntity = [](int e, float pitch, float yaw) {
    command<void, int, float, float, float, int>("RotateEntity%entity#pitch#yaw#roll%global=0")(e, pitch, yaw, 0, 0);
};
const auto renderWorld = [] { command<void, float>("RenderWorld#tween=1")(1); };
const auto pickMode = [](int e, int mode) {
    command<void, int, int, int>("EntityPickMode%entity%pick_geometry%obscurer=1")(e, mode, 1);
};
// The entity a pick straight down from `from` over `depth` hits, and its y.
std::pair<int, float> pickDown(geom::Vector from, float depth) {
    const int hit = command<int, float, float, float, float, float, float, float>("%LinePick#x#y#z#dx#dy#dz#radius=0")(
        from.x, from.y, from.z, 0, -depth, 0, 0);
    return {hit, command<float>("#PickedY")()};
}

std::string tempFile(const std::string& name) {
    static const std::string dir = [] {
        char pattern[] = "/tmp/korvo-bsp-test-XXXXXX";
        return std::string(mkdtemp(pattern) ? pattern : "/tmp");
    }();
    return dir + "/" + name;
}

// ---------------------------------------------------------------- tiny level

struct TinyRun {
    int handle = 0;
    int faces = 0;
    std::vector<DrawLog::Draw> draws;
    float floorPick = 0, skyPick = 0, patchPick = 0;
    int floorHit = 0, skyHit = 0, patchHit = 0;
    int patchCollisionTriangles = 0;
    uint32_t lightmapTexel = 0;
};
TinyRun tiny;

// Loads the file, draws it from above the floor looking down, and picks.
void runTiny(const std::string& file, float gamma) {
    tiny = TinyRun{};
    open3D();
    tiny.handle = loadBSP(file, gamma);
    if (!tiny.handle) return;
    BspModel* bsp = object<BspModel>(tiny.handle);
    tiny.faces = static_cast<int>(bsp->level().faces().size());
    const int camera = command<int, int>("%CreateCamera%parent=0")(0);
    positionEntity(camera, 0, 300, 100);
    rotateEntity(camera, 90, 0);
    command<void, int, float, float>("CameraRange%camera#near#far")(camera, 1, 1000);
    renderWorld();
    tiny.draws = DrawLog::draws;
    pickMode(tiny.handle, 2);
    std::tie(tiny.floorHit, tiny.floorPick) = pickDown({0, 100, 0}, 200);   // through the water
    std::tie(tiny.skyHit, tiny.skyPick) = pickDown({0, 300, 0}, 400);       // the sky first
    std::tie(tiny.patchHit, tiny.patchPick) = pickDown({0, 100, 250}, 200);  // the patch's middle
    if (!bsp->level().lightmaps().empty())
        if (gxCanvas* c = bsp->level().lightmaps()[0].getCanvas(0)) tiny.lightmapTexel = c->getPixel(5, 7) & 0xFFFFFF;
}

TEST_F(DrawLogTest, TinyLevelDrawsFloorAndPatchOnlyAndCollidesWithFloorSkyAndPatch) {
    BspWriter w = tinyLevel();
    w.save(tempFile("tiny.bsp"));
    auto d = runProgram([] { runTiny(tempFile("tiny.bsp"), 0); });
    EXPECT_EQ(errorOf(d), "");
    ASSERT_NE(tiny.handle, 0);
    // Water is dropped and sky only collides: two drawn faces, the floor
    // (4 vertices, 2 triangles) and the 3 x 3 patch as a 5 x 5 grid.
    EXPECT_EQ(tiny.faces, 2);
    ASSERT_EQ(tiny.draws.size(), 2u);
    std::vector<std::pair<int, int>> ranges;
    for (const auto& draw : tiny.draws) ranges.emplace_back(draw.vertexCount, draw.indexCount / 3);
    std::sort(ranges.begin(), ranges.end());
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{4, 2}, {25, 32}}));
    for (const auto& draw : tiny.draws) {
        if (draw.vertexCount != 25) {
            // File (x, y, z) is engine (-y, z, x): the floor lies at y = 0.
            for (const auto& v : draw.vertices) EXPECT_EQ(v.y, 0);
            continue;
        }
        // The grid's middle lies on the surface: a quarter of the raised control point.
        EXPECT_FLOAT_EQ(draw.vertices[12].y, 10);
        EXPECT_FLOAT_EQ(draw.vertices[12].z, 250);
    }
    // Picks: the water lets the ray through to the floor, the sky stops it,
    // and the patch collides as a 3 x 3 grid with its middle on the surface.
    EXPECT_EQ(tiny.floorHit, tiny.handle);
    EXPECT_NEAR(tiny.floorPick, 0, 1e-3);
    EXPECT_EQ(tiny.skyHit, tiny.handle);
    EXPECT_NEAR(tiny.skyPick, 200, 1e-3);
    EXPECT_EQ(tiny.patchHit, tiny.handle);
    EXPECT_NEAR(tiny.patchPick, 10, 1e-3);
}

TEST_F(DrawLogTest, PatchCollidesAsItsControlGridWithMiddlePointsOnTheSurface) {
    BspWriter w = tinyLevel();
    w.leafFaces = {3};
    w.leaves[0].faceCount = 1;
    w.save(tempFile("patch.bsp"));
    static std::vector<geom::Vector> points;
    static size_t triangles;
    auto d = runProgram([] {
        open3D();
        const int level = loadBSP(tempFile("patch.bsp"));
        ASSERT_NE(level, 0);
        const TriangleTree* tree = object<BspModel>(level)->level().collider();
        triangles = tree->triangles().size();
        points = tree->vertices();
    });
    EXPECT_EQ(errorOf(d), "");
    EXPECT_EQ(triangles, 8u);
    // The file's 21 vertices come first, then the patch's 9 collision points.
    ASSERT_EQ(points.size(), 21u + 9u);
    const float heights[9] = {0, 0, 0, 0, 10, 0, 0, 0, 0};
    for (int n = 0; n < 9; ++n) EXPECT_FLOAT_EQ(points[21 + n].y, heights[n]) << n;
}

TEST_F(DrawLogTest, GammaAdjustShapesTheLightmaps) {
    BspWriter w = tinyLevel();
    w.save(tempFile("gamma.bsp"));
    static uint32_t texels[2];
    auto d = runProgram([] {
        runTiny(tempFile("gamma.bsp"), 0);
        texels[0] = tiny.lightmapTexel;
        runTiny(tempFile("gamma.bsp"), 0.5f);
        texels[1] = tiny.lightmapTexel;
    });
    EXPECT_EQ(errorOf(d), "");
    EXPECT_EQ(texels[0], 0x4080FFu);  // unchanged
    EXPECT_EQ(texels[1] >> 16, 127u);  // 64 becomes 127
    EXPECT_EQ(texels[1] & 0xFF, 255u);
}

// Damaged or foreign files: each either fails the load or loads with the
// faces that remain sound.
struct Damage {
    const char* what;
    std::function<void(BspWriter&)> change;
    bool loads;
    int faces;  // drawn faces when it loads
    int draws;  // faces a camera over the floor draws
};

TEST_F(DrawLogTest, DamagedFilesFailOrDropWhatIsUnsound) {
    static const std::vector<Damage> cases = {
        {"sound", [](BspWriter&) {}, true, 2, 2},
        {"version 47", [](BspWriter& w) { w.version = 47; }, false, 0, 0},
        {"other magic", [](BspWriter& w) { w.magic[0] = 'X'; }, false, 0, 0},
        {"no nodes", [](BspWriter& w) { w.nodes.clear(); }, false, 0, 0},
        {"child numbered at its parent", [](BspWriter& w) { w.nodes[0].child[1] = 0; }, false, 0, 0},
        {"child before its parent",
         [](BspWriter& w) {
             w.nodes.push_back(w.nodes[0]);
             w.nodes[0].child[1] = 1;
             w.nodes[1].child[0] = 0;
         },
         false, 0, 0},
        {"child node shared by two parents",
         [](BspWriter& w) {
             w.nodes.push_back(w.nodes[0]);
             w.nodes.push_back(w.nodes[0]);
             w.nodes[0].child[0] = 1;
             w.nodes[0].child[1] = 2;
             w.nodes[1].child[1] = 2;
         },
         false, 0, 0},
        {"plane outside its lump", [](BspWriter& w) { w.nodes[0].plane = 1; }, false, 0, 0},
        {"leaf outside its lump", [](BspWriter& w) { w.nodes[0].child[1] = -3; }, false, 0, 0},
        {"lump beyond the file", [](BspWriter&) {}, false, 0, 0},
        {"lightmap outside its lump", [](BspWriter& w) { w.faces[0].lightmap = 3; }, true, 2, 2},
        {"texture outside its lump", [](BspWriter& w) { w.faces[0].texture = 3; }, true, 1, 1},
        {"leaf face list outside its lump", [](BspWriter& w) { w.leaves[0].faceCount = 5; }, true, 0, 0},
        {"leaf face outside the faces", [](BspWriter& w) { w.leafFaces[0] = 4; }, true, 1, 1},
        {"mesh vertex outside the vertices", [](BspWriter& w) { w.meshVertices[2] = 100; }, true, 1, 1},
        {"mesh vertex count not a multiple of 3", [](BspWriter& w) { w.faces[0].meshVertexCount = 5; }, true, 1, 1},
        {"even patch width", [](BspWriter& w) { w.faces[3].patchWidth = 2; }, true, 1, 1},
        {"oversized patch", [](BspWriter& w) { w.faces[3].patchWidth = w.faces[3].patchHeight = 301; }, true, 1, 1},
        {"patch past the vertices", [](BspWriter& w) { w.faces[3].firstVertex = 15; }, true, 1, 1},
        {"no visibility lump", [](BspWriter& w) { w.visibility.clear(); }, true, 2, 2},
        {"short visibility lump", [](BspWriter& w) { w.visibility = {2, 0, 0, 0, 4, 0, 0, 0, 1, 1, 1}; }, true, 2, 2},
        {"cluster outside the visibility", [](BspWriter& w) { w.leaves[0].cluster = 7; }, true, 2, 2},
        {"cluster that does not see itself", [](BspWriter& w) { w.visibility[8] = 0; }, true, 2, 0},
    };
    static std::vector<TinyRun> runs;
    for (size_t n = 0; n < cases.size(); ++n) {
        BspWriter w = tinyLevel();
        cases[n].change(w);
        std::vector<uint8_t> bytes = w.bytes();
        if (std::string(cases[n].what) == "lump beyond the file") {
            // The visibility lump claims more bytes than the file holds.
            const int32_t length = w.lumpLength[16] + 1000;
            std::memcpy(bytes.data() + 12 + 8 * 16, &length, 4);
        }
        std::ofstream(tempFile("damaged" + std::to_string(n) + ".bsp"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    runs.clear();
    auto d = runProgram([] {
        for (size_t n = 0; n < cases.size(); ++n) {
            runTiny(tempFile("damaged" + std::to_string(n) + ".bsp"), 0);
            runs.push_back(tiny);
        }
    });
    EXPECT_EQ(errorOf(d), "");
    ASSERT_EQ(runs.size(), cases.size());
    for (size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(cases[n].what);
        EXPECT_EQ(runs[n].handle != 0, cases[n].loads);
        EXPECT_EQ(runs[n].faces, cases[n].faces);
        EXPECT_EQ(static_cast<int>(runs[n].draws.size()), cases[n].draws);
    }
}

}  // namespace

namespace {

TEST_F(DrawLogTest, LightingAndAmbientCommandsSetWhatTheSurfacesDrawWith) {
    BspWriter w = tinyLevel();
    w.save(tempFile("lighting.bsp"));
    static int fx[3];
    static bool lightmapFirst, lightmapGone, secondLayerEmpty, copyShares;
    static geom::Vector ambient;
    auto d = runProgram([] {
        open3D();
        const int level = loadBSP(tempFile("lighting.bsp"));
        ASSERT_NE(level, 0);
        BspLevel& l = object<BspModel>(level)->level();
        // The floor's surface has the lightmap, the patch's none.
        const BspLevel::Surface* floor = l.surfaces()[0];
        const BspLevel::Surface* patch = l.surfaces()[1];
        ASSERT_EQ(floor->lightmap, 0);
        ASSERT_EQ(patch->lightmap, -1);
        fx[0] = floor->brush.getFX();
        fx[1] = patch->brush.getFX();
        lightmapFirst = floor->brush.getTexture(0).sameAs(l.lightmaps()[0]);
        command<void, int, int>("BSPLighting%bsp%use_lightmaps")(level, 0);
        fx[2] = floor->brush.getFX();
        lightmapGone = !floor->brush.getTexture(0).sameAs(l.lightmaps()[0]);
        secondLayerEmpty = floor->brush.getTexture(1).isNull();
        command<void, int, float, float, float>("BSPAmbientLight%bsp#red#green#blue")(level, 255, 51, 0);
        ambient = l.getAmbient();
        // A copy shares the level, which outlives the original.
        const int copy = command<int, int, int>("%CopyEntity%entity%parent=0")(level, 0);
        command<void, int>("FreeEntity%entity")(level);
        copyShares = &object<BspModel>(copy)->level() == &l && l.faces().size() == 2;
        // A mesh is a model but not a level.
        const int cube = command<int, int>("%CreateCube%parent=0")(0);
        command<void, int, int>("BSPLighting%bsp%use_lightmaps")(cube, 1);
    });
    EXPECT_EQ(errorOf(d), "Entity is not a BSP Model");
    EXPECT_EQ(fx[0], 0x4000);
    EXPECT_EQ(fx[1], 0xC000);
    EXPECT_TRUE(lightmapFirst);
    EXPECT_EQ(fx[2], 0xC000);
    EXPECT_TRUE(lightmapGone);
    EXPECT_TRUE(secondLayerEmpty);
    EXPECT_NEAR(ambient.x, 1, 1e-6);
    EXPECT_NEAR(ambient.y, 0.2, 1e-6);
    EXPECT_EQ(ambient.z, 0);
    EXPECT_TRUE(copyShares);
}

}  // namespace
