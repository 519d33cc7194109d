// Three maps of Debian's openarena-081-maps (extracted from the package's
// archive): oa_ctf2 has no visibility and no lightmap lump, ctf_compromise
// curved patches, water and sky, am_galmevish mesh faces. Each loads; a
// camera inside draws some but not all of the faces, each at most once a
// frame; a pick straight down from above a floor vertex, found by reading
// the file here, hits it; and an entity walks on the floor until walls stop it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/engine3d/bsp/bsp_model.h"
#include "tests/engine3d/draw_log_device.h"
#include "tests/engine3d/engine3d_program.h"
#include "tests/engine3d/map_floor.h"
#include "tests/support/openarena_maps.h"

using namespace engine3d_test;
using map_floor::Floor;
using map_floor::readFloor;

namespace {

struct MapRun {
    std::string name;
    Floor floor;
    int handle = 0;
    int levelFaces = 0, facesDrawn = 0, draws = 0, repeatedDraws = 0;
    int pickHit = 0;
    float pickY = 0;
    geom::Vector afterFewSteps, end;
    int collisions = 0;
};
std::vector<MapRun> runs;

constexpr float kRadius = 16, kStep = 8, kFall = 2;
constexpr int kSteps = 600;

void runMaps() {
    open3D();
    for (MapRun& run : runs) {
        run.handle = command<int, krStr*, float, int>("%LoadBSP$file#gamma_adj=0%parent=0")(
            krStr::make(openArenaMapDir() + "/" + run.name + ".bsp"), 0, 0);
        if (!run.handle) continue;
        BspLevel& level = object<BspModel>(run.handle)->level();
        run.levelFaces = static_cast<int>(level.faces().size());

        // A camera standing on the floor, looking along it.
        const int camera = command<int, int>("%CreateCamera%parent=0")(0);
        const geom::Vector eye = run.floor.centre + geom::Vector(0, 48, 0);
        command<void, int, float, float, float, int>("PositionEntity%entity#x#y#z%global=0")(camera, eye.x, eye.y,
                                                                                          eye.z, 0);
        command<void, float>("RenderWorld#tween=1")(1);
        run.facesDrawn = level.facesDrawn();
        std::set<std::pair<const void*, int>> seen;  // a face is a vertex range of a surface's mesh
        for (const DrawLog::Draw& draw : DrawLog::draws) {
            ++run.draws;
            run.repeatedDraws += !seen.emplace(draw.buffer, draw.firstVertex).second;
        }
        command<void, int>("FreeEntity%entity")(camera);

        // A pick straight down onto a floor vertex, from just above it (the
        // floor may run under a ledge).
        command<void, int, int, int>("EntityPickMode%entity%pick_geometry%obscurer=1")(run.handle, 2, 1);
        const geom::Vector above = run.floor.corners[0] + geom::Vector(0, 1, 0);
        run.pickHit = command<int, float, float, float, float, float, float, float>(
            "%LinePick#x#y#z#dx#dy#dz#radius=0")(above.x, above.y, above.z, 0, -2, 0, 0);
        run.pickY = command<float>("#PickedY")();

        // A sphere dropped onto the middle of the floor walks along x.
        const int walker = command<int, int>("%CreatePivot%parent=0")(0);
        command<void, int, int, int>("EntityType%entity%collision_type%recursive=0")(walker, 1, 0);
        command<void, int, int, int>("EntityType%entity%collision_type%recursive=0")(run.handle, 2, 0);
        command<void, int, float, float>("EntityRadius%entity#x_radius#y_radius=0")(walker, kRadius, 0);
        command<void, int, int, int, int>("Collisions%source_type%destination_type%method%response")(1, 2, 2, 2);
        const geom::Vector start = run.floor.centre + geom::Vector(0, kRadius + 1, 0);
        command<void, int, float, float, float, int>("PositionEntity%entity#x#y#z%global=0")(walker, start.x,
                                                                                          start.y, start.z, 0);
        command<void, int>("ResetEntity%entity")(walker);  // sweeps start here
        auto where = [walker] {
            return geom::Vector(command<float, int, int>("#EntityX%entity%global=0")(walker, 1),
                                command<float, int, int>("#EntityY%entity%global=0")(walker, 1),
                                command<float, int, int>("#EntityZ%entity%global=0")(walker, 1));
        };
        for (int step = 0; step < kSteps; ++step) {
            command<void, int, float, float, float, int>("TranslateEntity%entity#x#y#z%global=0")(walker, kStep,
                                                                                                -kFall, 0, 1);
            command<void, float>("UpdateWorld#elapsed_time=1")(1);
            run.collisions += command<int, int>("%CountCollisions%entity")(walker) > 0;
            if (step == 4) run.afterFewSteps = where();
        }
        run.end = where();
        command<void, int>("FreeEntity%entity")(walker);
        command<void, int>("FreeEntity%entity")(run.handle);
    }
}

TEST_F(DrawLogTest, OpenArenaMapsLoadDrawPickAndCollide) {
    const std::string dir = openArenaMapDir();
    ASSERT_NE(dir, "") << "scripts/setup installs openarena-081-maps";
    runs.clear();
    for (const char* name : {"oa_ctf2", "ctf_compromise", "am_galmevish"}) {
        MapRun run;
        run.name = name;
        run.floor = readFloor(dir + "/" + name + ".bsp");
        ASSERT_GE(run.floor.corners.size(), 3u) << name;
        runs.push_back(run);
    }
    auto d = runProgram(runMaps);
    EXPECT_EQ(errorOf(d), "");
    for (const MapRun& run : runs) {
        SCOPED_TRACE(run.name);
        ASSERT_NE(run.handle, 0);
        EXPECT_GT(run.facesDrawn, 0);
        EXPECT_LT(run.facesDrawn, run.levelFaces);
        EXPECT_EQ(run.draws, run.facesDrawn);
        EXPECT_EQ(run.repeatedDraws, 0);
        EXPECT_EQ(run.pickHit, run.handle);
        EXPECT_NEAR(run.pickY, run.floor.corners[0].y, 0.01);
        // Standing on the floor after a few steps, then stopped by walls
        // inside the level.
        EXPECT_NEAR(run.afterFewSteps.y, run.floor.centre.y + kRadius, 0.5);
        EXPECT_GT(run.afterFewSteps.x, run.floor.centre.x + 3 * kStep);
        EXPECT_LT(run.end.x - run.floor.centre.x, kSteps * kStep * 0.9f);
        EXPECT_GT(run.collisions, 0);
        const geom::Box& b = run.floor.bounds;
        EXPECT_TRUE(run.end.x >= b.a.x && run.end.x <= b.b.x && run.end.y >= b.a.y && run.end.y <= b.b.y &&
                    run.end.z >= b.a.z && run.end.z <= b.b.z)
            << run.end.x << "," << run.end.y << "," << run.end.z;
    }
}

}  // namespace
