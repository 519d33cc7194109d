// Planes: the ground a camera sees written into the plane's mesh, the
// segment range, copies sharing their geometry, and a plane without a mesh.
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hostlayer/d3d/device_types.h"
#include "runtime/engine3d/entity/camera.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/engine3d/plane/plane_model.h"
#include "runtime/platform/graphics/gxmesh.h"
#include "tests/engine3d/engine3d_program.h"

using namespace engine3d_test;
using geom::Transform;
using geom::Vector;

namespace {

// Drives planes and cameras through the program's own commands, then looks inside the objects to
// see what was drawn. A test body runs inside runProgram, and the error it ended with, or an empty
// text, is checked afterwards. Most tests place a camera and a plane, have the plane write the
// visible ground into its mesh, and examine the vertices and indices copied out. The others cover
// the segment limits, shared meshes and the errors raised by bad calls.
int createPlane(int segments) {
    return command<int, int, int>("%CreatePlane%segments=1%parent=0")(segments, 0);
}

int createCamera() {
    return command<int, int>("%CreateCamera%parent=0")(0);
}

void place(int entity, const Vector& at, const Vector& turn) {
    command<void, int, float, float, float, int>("PositionEntity%entity#x#y#z%global=0")(entity, at.x, at.y, at.z, 0);
    command<void, int, float, float, float, int>("RotateEntity%entity#pitch#yaw#roll%global=0")(entity, turn.x, turn.y,
                                                                                                turn.z, 0);
}

// What the plane writes for the camera's view this frame.
struct Written {
    int vertices = 0, triangles = 0;
    std::vector<host::d3d::Vertex> v;
    std::vector<int> indices;
};

// Plays one frame's steps by hand: both entities begin the frame, the plane clips itself to the
// camera's frustum, and the result is copied out of the locked mesh. The copy stays valid after
// the plane is written again or freed.
Written view(int plane, int camera) {
    Camera* c = object<Camera>(camera);
    PlaneModel* p = object<PlaneModel>(plane);
    // Both entities begin the frame before the render transform is read, so that the frustum and
    // the plane belong to the same frame.
    c->beginRender(1);
    p->beginRender(1);
    const Transform t = c->getRenderTransform();
    Written w;
    p->writeView(ViewFrustum(c->getFrustum(), t), w.vertices, w.triangles);
    gxMesh* mesh = p->getDeviceMesh();
    mesh->lock(false);
    const auto* all = reinterpret_cast<const host::d3d::Vertex*>(mesh->lockedVertices());
    // The mesh has room for more than one view needs, so only the counts returned by writeView
    // tell which vertices and indices belong to this frame.
    w.v.assign(all, all + w.vertices);
    w.indices.assign(mesh->indices(), mesh->indices() + 3 * w.triangles);
    mesh->unlock();
    return w;
}

// Every vertex on the plane, textured by its own x and z, facing up; every
// triangle over the written vertices.
void expectGround(const Written& w, const std::string& label) {
    for (const host::d3d::Vertex& v : w.v) {
        EXPECT_NEAR(v.y, 0, 1e-3) << label;
        // Texture coordinates must equal the position exactly, in both sets, while the height
        // above may be off by a thousandth.
        EXPECT_EQ(std::vector<float>({v.u0, v.v0, v.u1, v.v1}), std::vector<float>({v.x, v.z, v.x, v.z})) << label;
        EXPECT_EQ(std::vector<float>({v.nx, v.ny, v.nz}), std::vector<float>({0, 1, 0})) << label;
        EXPECT_EQ(v.argb, 0xFFFFFFFFu) << label;
    }
    for (int i : w.indices) EXPECT_LT(i, w.vertices) << label;
}

TEST_F(Engine3DTest, APlaneSeenStraightDownIsAGridOfQuadsAtEverySegmentCount) {
    auto d = runProgram([] {
        open3D();
        const int cam = createCamera();
        place(cam, {3, 10, -2}, {90, 0, 0});
        for (int segments : {1, 7, 16, 17, 20}) {
            const int plane = createPlane(segments);
            const Written w = view(plane, cam);
            // Looking straight down, no cell is cut by the horizon, so each stays a quad of 4
            // vertices and 2 triangles: 7 segments give 49 cells, 196 vertices and 98 triangles.
            EXPECT_EQ(w.vertices, 4 * segments * segments) << segments;
            EXPECT_EQ(w.triangles, 2 * segments * segments) << segments;
            expectGround(w, "down " + std::to_string(segments));
            command<void, int>("FreeEntity%entity")(plane);
        }
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, APlaneEndsAtTheHorizonOfTheFarDistance) {
    auto d = runProgram([] {
        open3D();
        const int cam = createCamera();
        place(cam, {0, 1, 0}, {});
        const int plane = createPlane(1);
        // One cell: the far rectangle's sides cut at the plane, and its
        // bottom corners carried along the line of sight onto the plane.
        const Written w = view(plane, cam);
        ASSERT_EQ(w.vertices, 4);
        EXPECT_EQ(w.triangles, 2);
        const ViewFrustum& f = object<Camera>(cam)->getFrustum();
        // Points 5 and 6 are corners of the far rectangle in the camera's own space: 5 gives its
        // half width and distance, 6 how far it reaches below the eye.
        const float side = f.point(5).x, far = f.point(5).z, drop = -f.point(6).y;
        // The eye is 1 above the plane, so the line to a bottom corner (side, -drop, far) meets
        // the plane after 1/drop of its length, at side/drop and far/drop. With a drop of 100 and
        // far of 200 that is z = 2.
        const std::vector<Vector> want = {
            {-side, 0, far}, {side, 0, far}, {side / drop, 0, far / drop}, {-side / drop, 0, far / drop}};
        for (int n = 0; n < 4; ++n) {
            EXPECT_NEAR(w.v[n].x, want[n].x, 1e-2) << n;
            EXPECT_NEAR(w.v[n].z, want[n].z, 1e-2) << n;
        }
        // Both triangles start at vertex 0, the fan order that the count of polygon sides below
        // depends on.
        EXPECT_EQ(w.indices, (std::vector<int>{0, 1, 2, 0, 2, 3}));
        // Tilted, the horizon crosses cells corner to corner: 3 and 5 sided.
        place(cam, {0, 1, 0}, {5, 0, 20});
        const int fine = createPlane(6);
        const Written tilted = view(fine, cam);
        expectGround(tilted, "tilted");
        // Each polygon is a fan from its first vertex: its size is its
        // triangle count plus 2.
        std::map<int, int> fans;
        // Triangles of one polygon share their first index, so counting by it groups them: three
        // triangles starting at the same vertex make a polygon of 5 sides.
        for (size_t t = 0; t < tilted.indices.size(); t += 3) ++fans[tilted.indices[t]];
        std::set<int> sizes;
        for (const auto& [first, triangles] : fans) sizes.insert(triangles + 2);
        EXPECT_TRUE(sizes.count(3) && sizes.count(5)) << sizes.size();
        // A straight cut through a four-sided cell adds at most one side, so 5 is the limit. The
        // mesh's room of 5 vertices and 3 triangles per cell relies on it.
        EXPECT_EQ(*sizes.rbegin(), 5);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, APlaneIsSeenOnlyFromAboveItsOwnSide) {
    struct Case {
        const char* label;
        Vector cameraAt, cameraTurn, planeTurn;
        bool seen;
    };
    // Static, so the lambda below can read the table without capturing it.
    static const Case cases[] = {
        {"above", {0, 5, 0}, {30, 0, 0}, {}, true},
        {"at its height", {0, 0, 0}, {30, 0, 0}, {}, false},
        {"below", {0, -5, 0}, {-30, 0, 0}, {}, false},
        {"looking up", {0, 5, 0}, {-90, 0, 0}, {}, false},
        {"upside down, from above", {0, 5, 0}, {30, 0, 0}, {0, 0, 180}, false},
        {"upside down, from below", {0, -5, 0}, {-30, 0, 0}, {0, 0, 180}, true},
    };
    auto d = runProgram([] {
        open3D();
        const int cam = createCamera();
        const int plane = createPlane(4);
        for (const Case& c : cases) {
            place(cam, c.cameraAt, c.cameraTurn);
            place(plane, {}, c.planeTurn);
            const Written w = view(plane, cam);
            // Visibility is checked twice: by the vertices writeView produces and by whether
            // render puts anything in queue 0. The two must agree for every case.
            EXPECT_EQ(w.vertices > 0, c.seen) << c.label;
            PlaneModel* p = object<PlaneModel>(plane);
            p->render(RenderContext(object<Camera>(cam)->getRenderTransform(), object<Camera>(cam)->getFrustum(),
                                    false, k3d.graphics));
            // The same plane serves all cases, so the loop below empties its queue. Anything left
            // over would make the next unseen case look drawn.
            EXPECT_EQ(!p->queueEmpty(0), c.seen) << c.label;
            while (!p->queueEmpty(0)) p->renderQueue(k3d.scene, 0);
        }
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, PlaneSegmentsAreKeptInRangeAndCopiesShareTheMesh) {
    auto d = runProgram([] {
        open3D();
        struct Case {
            int asked, kept;
        };
        // Values outside 1 to 20 are moved to the nearer end. At 20 segments the mesh must hold
        // 2000 vertices and 1200 triangles, enough for every cell to be cut to five sides.
        for (const Case& c : {Case{-3, 1}, Case{0, 1}, Case{20, 20}, Case{50, 20}}) {
            // Built directly rather than by the command, so it is the constructor's own limit that
            // is tested and not the command's argument check.
            PlaneModel plane(k3d.graphics, c.asked);
            EXPECT_EQ(plane.getSegments(), c.kept) << c.asked;
            EXPECT_EQ(plane.getDeviceMesh()->getMaxVertices(), 5 * c.kept * c.kept) << c.asked;
            EXPECT_EQ(plane.getDeviceMesh()->getMaxTriangles(), 3 * c.kept * c.kept) << c.asked;
        }
        const int cam = createCamera();
        place(cam, {0, 10, 0}, {90, 0, 0});
        const int plane = createPlane(2);
        const int copy = command<int, int, int>("%CopyEntity%entity%parent=0")(plane, 0);
        EXPECT_EQ(object<PlaneModel>(copy)->getDeviceMesh(), object<PlaneModel>(plane)->getDeviceMesh());
        // The original goes before the copy is viewed: the shared mesh has to live as long as any
        // plane still uses it. Two segments then give 4 cells and 16 vertices.
        command<void, int>("FreeEntity%entity")(plane);
        EXPECT_EQ(view(copy, cam).vertices, 16);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, WithoutADeviceMeshAPlaneDrawsNothing) {
    auto d = runProgram([] {
        open3D();
        const int cam = createCamera();
        place(cam, {0, 10, 0}, {90, 0, 0});
        PlaneModel* lost = new PlaneModel(nullptr, 4);  // as when the device cannot make the mesh
        insertEntity(lost);
        EXPECT_EQ(lost->getDeviceMesh(), nullptr);
        Camera* c = object<Camera>(cam);
        c->beginRender(1);
        lost->beginRender(1);
        // Starting at -1 shows that writeView really sets both counts to zero, rather than
        // returning early and leaving them alone.
        int vertices = -1, triangles = -1;
        lost->writeView(ViewFrustum(c->getFrustum(), c->getRenderTransform()), vertices, triangles);
        EXPECT_EQ(vertices, 0);
        EXPECT_EQ(triangles, 0);
        lost->render(RenderContext(c->getRenderTransform(), c->getFrustum(), false, k3d.graphics));
        EXPECT_TRUE(lost->queueEmpty(0) && lost->queueEmpty(1));
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(Engine3DTest, CreatePlaneChecksItsSegmentsInDebugRuns) {
    // The two values just outside the legal range of 1 to 20.
    for (int segments : {0, 21}) {
        // The lambda captures nothing, so the count reaches it through the environment. The last
        // argument lets the second round replace the first value.
        setenv("PLANE_SEGMENTS", std::to_string(segments).c_str(), 1);
        auto d = runProgram([] {
            open3D();
            createPlane(std::atoi(getenv("PLANE_SEGMENTS")));
        });
        EXPECT_EQ(errorOf(d), "Illegal number of segments") << segments;
    }
    // No open3D here: even a legal count must fail while graphics mode is unset.
    auto d = runProgram([] { createPlane(1); });
    EXPECT_EQ(errorOf(d), "3D Graphics mode not set");
}

}  // namespace
