// Terrains in process: the frames they write (a crack-free cover of what the
// camera sees, within the triangle budget and 16-bit indices), morphing,
// shading, the stored heights, and the error tree kept by real-time repair
// against one rebuilt from scratch.
#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hostlayer/d3d/device_types.h"
#include "runtime/engine3d/entity/frustum.h"
#include "runtime/engine3d/terrain/terrain.h"
#include "runtime/platform/graphics/gxmesh.h"
#include "tests/engine3d/engine3d_program.h"

using namespace engine3d_test;
using geom::Transform;
using geom::Vector;

namespace {

int createTerrain(int side) {
    return command<int, int, int>("%CreateTerrain%grid_size%parent=0")(side, 0);
}

// Heights that change everywhere, the same on every call.
void roughen(TerrainGrid& grid, unsigned seed) {
    std::mt19937 random(seed);
    const int s = grid.getSize();
    for (int z = 0; z < s; ++z)
        for (int x = 0; x < s; ++x) grid.setHeight(x, z, static_cast<float>(random() % 256) / 255.0f, false);
}

// A camera with a 90 degree view at (x, y, z) of the grid's space, turned
// by pitch and yaw in degrees.
ViewFrustum cameraView(float x, float y, float z, float pitch, float yaw) {
    const Transform camera = geom::composeTransform(
        geom::rotationQuat(pitch * geom::kDegToRad, yaw * geom::kDegToRad, 0), {1, 1, 1}, {x, y, z});
    return ViewFrustum(ViewFrustum(0.1f, 10000, 0.2f, 0.2f), camera);
}

ViewFrustum lookingDown(float x, float height, float z) {
    return cameraView(x, height, z, 90, 0);
}

struct Frame {
    std::vector<host::d3d::Vertex> vertices;
    std::vector<int> indices;
    size_t triangles() const { return indices.size() / 3; }
    const host::d3d::Vertex& corner(size_t t, int n) const { return vertices[indices[3 * t + n]]; }
};

Frame frameOf(TerrainGrid& grid, const ViewFrustum& view) {
    int vertices = 0, triangles = 0;
    grid.writeFrame(view, vertices, triangles);
    Frame f;
    gxMesh* mesh = grid.getDeviceMesh();
    mesh->lock(false);
    const auto* all = reinterpret_cast<const host::d3d::Vertex*>(mesh->lockedVertices());
    f.vertices.assign(all, all + vertices);
    f.indices.assign(mesh->indices(), mesh->indices() + 3 * triangles);
    mesh->unlock();
    return f;
}

// Twice the area each triangle covers seen from above, positive when it
// faces up (clockwise from above, as the device's front faces are).
double upwardArea2(const Frame& f, size_t t) {
    const host::d3d::Vertex &a = f.corner(t, 0), &b = f.corner(t, 1), &c = f.corner(t, 2);
    return static_cast<double>(b.z - a.z) * (c.x - a.x) - static_cast<double>(b.x - a.x) * (c.z - a.z);
}

// The frame's triangles meet edge to edge: no vertex of the frame lies
// inside an edge. Answers the area covered.
double expectConforming(const Frame& f, const std::string& label) {
    std::set<std::pair<float, float>> points;
    for (const auto& v : f.vertices) points.insert({v.x, v.z});
    double area = 0;
    int downward = 0, junctions = 0, outside = 0;
    for (size_t t = 0; t < f.triangles(); ++t) {
        const double a2 = upwardArea2(f, t);
        area += a2 / 2;
        downward += a2 <= 0;
        for (int n = 0; n < 3; ++n) {
            outside += f.indices[3 * t + n] >= static_cast<int>(f.vertices.size());
            const host::d3d::Vertex &p = f.corner(t, n), &q = f.corner(t, (n + 1) % 3);
            // In a tree of right isosceles triangles a vertex inside an
            // edge can only sit at its midpoint.
            junctions += points.count({(p.x + q.x) / 2, (p.z + q.z) / 2});
        }
    }
    EXPECT_EQ(downward, 0) << label;
    EXPECT_EQ(junctions, 0) << label;
    EXPECT_EQ(outside, 0) << label;
    return area;
}

TEST_F(Engine3DTest, AFrameCoversWhatTheCameraSeesWithoutCracksWithinItsBudget) {
    auto d = runProgram([] {
        open3D();
        TerrainGrid& grid = object<Terrain>(createTerrain(64))->getGrid();
        roughen(grid, 7);
        for (int detail : {0, 1, 100, 2000, 6000}) {
            grid.setDetail(detail, false);
            const Frame all = frameOf(grid, lookingDown(32, 200, 32));
            const std::string label = "detail " + std::to_string(detail);
            EXPECT_DOUBLE_EQ(expectConforming(all, label), 64.0 * 64) << label;
            // The budget counts triangles as they are made: a split forces
            // at most one split per level of the tree beyond it.
            EXPECT_LE(all.triangles(), static_cast<size_t>(std::max(detail, 2) + 2 * 16)) << label;
            if (detail == 0) {
                EXPECT_EQ(all.triangles(), 2u);
            }
            if (detail >= 2000) {
                EXPECT_GE(all.triangles(), detail / 2u) << label;
            }
            // Each vertex at its grid point's height, textured by its x and
            // the far side's distance.
            for (const auto& v : all.vertices) {
                ASSERT_EQ(v.y, grid.getHeight(static_cast<int>(v.x), static_cast<int>(v.z))) << label;
                EXPECT_EQ(std::vector<float>({v.u0, v.v0, v.u1, v.v1}),
                          std::vector<float>({v.x, 64 - v.z, v.x, 64 - v.z}));
                EXPECT_EQ(std::vector<float>({v.nx, v.ny, v.nz}), std::vector<float>({0, 1, 0}));
                EXPECT_EQ(v.argb, 0xFFFFFFFFu);
            }
        }
        // Low over the middle of one edge, looking across: the ground beside
        // the view is dropped, and the ground near the eye is cut finer
        // than the ground far away.
        grid.setDetail(2000, false);
        const Frame across = frameOf(grid, cameraView(32, 3, 2, 30, 0));
        const double seen = expectConforming(across, "across");
        EXPECT_LT(seen, 64.0 * 64 * 0.9);
        EXPECT_GT(seen, 64.0 * 64 * 0.5);
        double nearArea = 0, farArea = 0;
        int nearCount = 0, farCount = 0;
        for (size_t t = 0; t < across.triangles(); ++t) {
            const auto& apex = across.corner(t, 0);
            if (apex.z < 16) {
                nearArea += upwardArea2(across, t) / 2;
                ++nearCount;
            } else if (apex.z > 48) {
                farArea += upwardArea2(across, t) / 2;
                ++farCount;
            }
        }
        ASSERT_GT(nearCount, 0);
        ASSERT_GT(farCount, 0);
        EXPECT_LT(nearArea / nearCount * 4, farArea / farCount);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, AFlatTerrainIsItsTwoRootTriangles) {
    auto d = runProgram([] {
        open3D();
        for (float height : {0.0f, 0.5f}) {
            TerrainGrid& grid = object<Terrain>(createTerrain(128))->getGrid();
            for (int z = 0; z < 128; ++z)
                for (int x = 0; x < 128; ++x) grid.setHeight(x, z, height, x % 2 == 0);
            for (const TerrainGrid::ErrorEntry& e : grid.errorTree()) ASSERT_EQ(e.error, 0);
            const Frame f = frameOf(grid, lookingDown(64, 300, 64));
            EXPECT_EQ(f.vertices.size(), 4u);
            EXPECT_EQ(f.triangles(), 2u);
            EXPECT_EQ(expectConforming(f, "flat"), 128.0 * 128);
        }
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, MorphingMovesOnlyTheNewestVerticesTowardTheCoarserSurface) {
    auto d = runProgram([] {
        open3D();
        TerrainGrid& grid = object<Terrain>(createTerrain(32))->getGrid();
        roughen(grid, 11);
        grid.setDetail(300, false);
        const ViewFrustum view = lookingDown(4, 10, 4);
        const Frame plain = frameOf(grid, view);
        grid.setDetail(300, true);
        const Frame morphed = frameOf(grid, view);
        EXPECT_EQ(plain.indices, morphed.indices);
        ASSERT_EQ(plain.vertices.size(), morphed.vertices.size());
        size_t firstMoved = morphed.vertices.size();
        for (size_t n = 0; n < plain.vertices.size(); ++n) {
            EXPECT_EQ(plain.vertices[n].x, morphed.vertices[n].x);
            EXPECT_EQ(plain.vertices[n].z, morphed.vertices[n].z);
            if (plain.vertices[n].y != morphed.vertices[n].y) firstMoved = std::min(firstMoved, n);
        }
        // Only a tail of the vertices, in the order they were made, moves.
        EXPECT_GT(firstMoved, 4u);
        EXPECT_LT(firstMoved, morphed.vertices.size());
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, ShadedVerticesTakeTheNormalOfTheGridAroundThem) {
    auto d = runProgram([] {
        open3D();
        TerrainGrid& grid = object<Terrain>(createTerrain(16))->getGrid();
        // A ramp rising 16 height bytes a cell along x, level along z.
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x < 16; ++x) grid.setHeight(x, z, (x * 16 + 0.5f) / 255, false);
        grid.setShading(true);
        grid.setDetail(5000, false);
        const Frame f = frameOf(grid, lookingDown(8, 40, 8));
        const Vector slope = Vector(-16 / 255.0f, 1, 0).normalized();
        int inner = 0;
        for (const auto& v : f.vertices) {
            if (v.x < 1 || v.x > 14) continue;  // the wrapping edge is a cliff
            ++inner;
            EXPECT_NEAR(v.nx, slope.x, 1e-5) << v.x << "," << v.z;
            EXPECT_NEAR(v.ny, slope.y, 1e-5) << v.x << "," << v.z;
            EXPECT_NEAR(v.nz, 0, 1e-5) << v.x << "," << v.z;
        }
        EXPECT_GT(inner, 8);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, TheDetailStaysWithinWhatSixteenBitIndicesReach) {
    auto d = runProgram([] {
        open3D();
        TerrainGrid& grid = object<Terrain>(createTerrain(512))->getGrid();
        roughen(grid, 3);
        const std::pair<int, int> cases[] = {
            {-5, 0}, {0, 0}, {70000, TerrainGrid::kMaxDetail}, {2000000000, TerrainGrid::kMaxDetail}};
        for (const auto& [asked, kept] : cases) {
            grid.setDetail(asked, false);
            EXPECT_EQ(grid.getDetail(), kept) << asked;
        }
        const Frame f = frameOf(grid, lookingDown(256, 1000, 256));
        EXPECT_GT(f.vertices.size(), 30000u);
        EXPECT_LE(f.vertices.size(), 65536u);
        EXPECT_EQ(expectConforming(f, "most detail"), 512.0 * 512);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST(TerrainGrid, HeightsKeepTheLowByteAndTheFarEdgeReadsTheNearOne) {
    TerrainGrid grid(nullptr, 3);
    const std::pair<float, int> stored[] = {{1.5f, 126}, {1, 255}, {0.5f, 127}, {-0.25f, 193}, {0, 0}};
    for (const auto& [height, byte] : stored) {
        grid.setHeight(2, 5, height, false);
        EXPECT_EQ(grid.heightByte(2, 5), byte) << height;
    }
    grid.setHeight(0, 3, 0.2f, false);
    grid.setHeight(4, 0, 0.6f, false);
    EXPECT_EQ(grid.getHeight(8, 3), grid.getHeight(0, 3));
    EXPECT_EQ(grid.getHeight(4, 8), grid.getHeight(4, 0));
    EXPECT_EQ(grid.getHeight(-4, 8), grid.getHeight(4, 0));
    EXPECT_EQ(TerrainGrid::shiftOf(1), 0);
    EXPECT_EQ(TerrainGrid::shiftOf(4096), 12);
    for (int side : {0, -2, 3, 100, 8192, 1 << 30}) EXPECT_EQ(TerrainGrid::shiftOf(side), -1) << side;
}

TEST(TerrainGrid, RealTimeRepairKeepsTheErrorTreeOfAFullRebuild) {
    for (int shift : {0, 1, 4, 6}) {
        TerrainGrid repaired(nullptr, shift), rebuilt(nullptr, shift);
        roughen(repaired, 5);
        roughen(rebuilt, 5);
        ASSERT_EQ(repaired.errorTree(), rebuilt.errorTree());
        const int s = repaired.getSize();
        std::mt19937 random(shift);
        for (int change = 0; change < 200; ++change) {
            // The edges too: grid points at 0 are also the far edge's.
            int x = static_cast<int>(random() % (s + 1)), z = static_cast<int>(random() % (s + 1));
            if (change % 5 == 0) x = 0;
            if (change % 7 == 0) z = 0;
            const float height = static_cast<float>(random() % 256) / 255.0f;
            repaired.setHeight(x, z, height, true);
            rebuilt.setHeight(x, z, height, false);
            if (change % 50 == 49) {
                ASSERT_EQ(repaired.errorTree(), rebuilt.errorTree()) << shift << " after " << change;
            }
        }
        EXPECT_EQ(repaired.errorTree(), rebuilt.errorTree()) << shift;
    }
}

}  // namespace
