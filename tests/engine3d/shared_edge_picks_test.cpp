// Closed surfaces let nothing through along the edges their triangles share:
// vertical picks (a line and a sphere) and falling collision spheres aimed at
// every vertex, edge middle and cell diagonal of a bumpy terrain and of a
// bumpy mesh of the same shape all meet the surface.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine3d/engine3d_program.h"

using namespace engine3d_test;

namespace {

// Vertical picks and falling spheres are aimed at a 16 by 16 cell ground that is built twice from
// the same heights, once as a terrain and once as a mesh. Both get the same scale and position, so
// one list of world-space spots lies over the edges of either. Each test makes a ground, places
// it, aims straight down at every listed spot and gathers the spots that met nothing, so a failure
// prints coordinates. A ground is freed before the next one takes its place.
constexpr int kCells = 16;
constexpr float kCellSide = 1.5f, kHeightScale = 3, kLeft = -7.25f, kNear = 11.5f;

// Heights 0..1 that change from vertex to vertex; the far row and column
// repeat the near ones as a terrain's do.
float heightAt(int x, int z) {
    // The modulo makes column 16 repeat column 0 and row 16 repeat row 0. The arithmetic is
    // unsigned, so large products wrap instead of overflowing. Bits 8 to 15 of the mixed value
    // give 0 to 255, which the division turns into heights from 0 to 1.
    uint32_t h = static_cast<uint32_t>((x % kCells) * 73856093u) ^ static_cast<uint32_t>((z % kCells) * 19349663u);
    h = h * 2654435761u;
    return static_cast<float>((h >> 8) & 0xff) / 255.0f;
}

void place(int e) {
    // Grid point (x, z) lands at world (kLeft + 1.5x, kNear + 1.5z). edgeSpots repeats this
    // mapping, so the two must change together. Heights 0 to 1 become y -3 to 0, which the pick
    // range and the fall limit below count on.
    command<void, int, float, float, float, int>("ScaleEntity%entity#x_scale#y_scale#z_scale%global=0")(
        e, kCellSide, kHeightScale, kCellSide, 0);
    command<void, int, float, float, float, int>("PositionEntity%entity#x#y#z%global=0")(e, kLeft, -3, kNear, 0);
}

int terrain() {
    const int t = command<int, int, int>("%CreateTerrain%grid_size%parent=0")(kCells, 0);
    auto modify = command<void, int, int, int, float, int>("ModifyTerrain%terrain%terrain_x%terrain_z#height%realtime=0");
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) modify(t, x, z, heightAt(x, z), 0);
    return t;
}

// The same grid as mesh triangles, the diagonals of neighbouring cells
// crossing the other way.
int mesh() {
    const int m = command<int, int>("%CreateMesh%parent=0")(0);
    const int s = command<int, int, int>("%CreateSurface%mesh%brush=0")(m, 0);
    auto vertex = command<int, int, float, float, float, float, float, float>("%AddVertex%surface#x#y#z#u=0#v=0#w=1");
    auto triangle = command<int, int, int, int, int>("%AddTriangle%surface%v0%v1%v2");
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x)
            vertex(s, static_cast<float>(x), heightAt(x, z), static_cast<float>(z), 0, 0, 1);
    // This holds only while vertices are added row by row, x fastest, kCells + 1 to a row. Cell
    // (0, 0) gets a = 0, b = 1, c = 18 and d = 17.
    auto at = [](int x, int z) { return z * (kCells + 1) + x; };
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            const int a = at(x, z), b = at(x + 1, z), c = at(x + 1, z + 1), d = at(x, z + 1);
            // Odd cells are cut from a to c, even ones from b to d. The cell middle lies on both
            // diagonals, so its spot hits an edge either way. All four triangles turn in the same
            // direction, so the sheet faces one way throughout.
            if ((x + z) % 2) {
                triangle(s, a, d, c);
                triangle(s, a, c, b);
            } else {
                triangle(s, a, d, b);
                triangle(s, b, d, c);
            }
        }
    return m;
}

struct Spot {
    float x, z;
};

// Every vertex, edge middle and cell middle (on the diagonal) in world space.
std::vector<Spot> edgeSpots() {
    std::vector<Spot> spots;
    // A cell adds its own corner, the middles of the two edges leaving that corner, and its
    // centre, so neighbours do not repeat a spot. Cell (0, 0) gives (-7.25, 11.5), (-6.5, 11.5),
    // (-7.25, 12.25) and (-6.5, 12.25).
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x)
            for (const auto& [dx, dz] : {std::pair{0.0f, 0.0f}, {0.5f, 0.0f}, {0.0f, 0.5f}, {0.5f, 0.5f}})
                spots.push_back({kLeft + (x + dx) * kCellSide, kNear + (z + dz) * kCellSide});
    return spots;
}

std::string list(const std::vector<Spot>& spots) {
    std::string s;
    for (const Spot& p : spots) s += "(" + std::to_string(p.x) + "," + std::to_string(p.z) + ") ";
    return s;
}

struct Ground {
    const char* name;
    int (*make)();
};

const Ground kGrounds[] = {{"terrain", terrain}, {"mesh", mesh}};

TEST_F(Engine3DTest, VerticalPicksAlongSharedEdgesMeetTheSurface) {
    auto d = runProgram([] {
        open3D();
        auto linePick = command<int, float, float, float, float, float, float, float>("%LinePick#x#y#z#dx#dy#dz#radius=0");
        for (const Ground& kind : kGrounds) {
            SCOPED_TRACE(kind.name);
            const int ground = kind.make();
            place(ground);
            command<void, int, int, int>("EntityPickMode%entity%pick_geometry%obscurer=1")(ground, 2, 1);
            for (const float radius : {0.0f, 0.3f}) {
                // Each pick runs from y = 20 down to -20 and so spans the whole surface. Misses
                // are collected rather than reported singly, so one failure shows their pattern
                // for this radius.
                std::vector<Spot> missed;
                for (const Spot& p : edgeSpots())
                    if (linePick(p.x, 20, p.z, 0, -40, 0, radius) != ground) missed.push_back(p);
                EXPECT_EQ(list(missed), "") << "radius " << radius;
            }
            command<void, int>("FreeEntity%entity")(ground);
        }
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, SpheresFallingAlongSharedEdgesLandOnTheSurface) {
    auto d = runProgram([] {
        open3D();
        auto entityY = command<float, int, int>("#EntityY%entity%global=0");
        auto position = command<void, int, float, float, float, int>("PositionEntity%entity#x#y#z%global=0");
        auto entityType = command<void, int, int, int>("EntityType%entity%collision_type%recursive=0");
        // Balls carry type 1 and the ground type 2. This is the only pairing set up, so the balls
        // do not stop one another and can all fall in one update.
        command<void, int, int, int, int>("Collisions%source_type%destination_type%method%response")(1, 2, 2, 1);
        const std::vector<Spot> spots = edgeSpots();
        for (const Ground& kind : kGrounds) {
            const int ground = kind.make();
            place(ground);
            entityType(ground, 2, 0);
            // A ball, and a point (radius 0) such as a falling particle.
            for (const float radius : {0.3f, 0.0f}) {
                SCOPED_TRACE(std::string(kind.name) + " radius " + std::to_string(radius));
                std::vector<int> balls;
                for (const Spot& p : spots) {
                    const int ball = command<int, int>("%CreatePivot%parent=0")(0);
                    command<void, int, float, float>("EntityRadius%entity#x_radius#y_radius=0")(ball, radius, 0);
                    entityType(ball, 1, 0);
                    position(ball, p.x, 20, p.z, 1);
                    // The reset stands between the two moves so that the fall starts at y = 20,
                    // above the ground, and ends at -20, below it.
                    command<void, int>("ResetEntity%entity")(ball);
                    position(ball, p.x, -20, p.z, 1);
                    balls.push_back(ball);
                }
                command<void, float>("UpdateWorld#elapsed_time=1")(1);
                std::vector<Spot> fellThrough;
                // Balls were created in the order of the spots, so index i names both. The lowest
                // ground is at y = -3: a ball that landed stays above -3.5, while one that slipped
                // through is near -20.
                for (size_t i = 0; i < balls.size(); ++i)
                    if (entityY(balls[i], 1) < -3.5f) fellThrough.push_back(spots[i]);
                EXPECT_EQ(list(fellThrough), "");
                for (const int ball : balls) command<void, int>("FreeEntity%entity")(ball);
            }
            command<void, int>("FreeEntity%entity")(ground);
        }
    });
    EXPECT_EQ(errorOf(d), "");
}

}  // namespace
