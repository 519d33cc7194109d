// The world render's passes, read from the calls a recording device got:
// ordered, opaque and translucent models, cameras in order, mirror passes
// and tweening.
#include <map>
#include <string>
#include <vector>

#include "runtime/engine3d/mesh/mesh_model.h"
#include "runtime/engine3d/model/model.h"
#include "runtime/engine3d/module/korvo3d_state.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/gxmesh.h"
#include "tests/engine3d/engine3d_program.h"

using namespace engine3d_test;
using host::d3d::RecordingDevice;

namespace {

using WorldRenderTest = Engine3DTest;

int camera() {
    return command<int, int>("%CreateCamera%parent=0")(0);
}

void viewport(int c, int x, int y, int w, int h) {
    command<void, int, int, int, int, int>("CameraViewport%camera%x%y%width%height")(c, x, y, w, h);
}

void position(int e, float x, float y, float z) {
    command<void, int, float, float, float, int>("PositionEntity%entity#x#y#z%global=0")(e, x, y, z, 0);
}

void order(int e, int o) {
    command<void, int, int>("EntityOrder%entity%order")(e, o);
}

void alpha(int e, float a) {
    command<void, int, float>("EntityAlpha%entity#alpha")(e, a);
}

void renderWorld(float tween = 1) {
    recorder()->clearCalls();
    command<void, float>("RenderWorld#tween=1")(tween);
}

// A mesh of one small triangle over `vertices` vertices, placed at (x, y,
// z): its draws show up as "draw 0 <vertices> 3".
int marker(int vertices, float x, float y, float z) {
    const int mesh = command<int, int>("%CreateMesh%parent=0")(0);
    const int s = command<int, int, int>("%CreateSurface%mesh%brush=0")(mesh, 0);
    auto addVertex = command<int, int, float, float, float, float, float, float>("%AddVertex%surface#x#y#z#u=0#v=0#w=1");
    for (int n = 0; n < vertices; ++n) addVertex(s, n == 1 ? 0.5f : 0, n == 2 ? 0.5f : 0, 0, 0, 0, 1);
    command<int, int, int, int, int>("%AddTriangle%surface%v0%v1%v2")(s, 0, 1, 2);
    position(mesh, x, y, z);
    return mesh;
}

// One draw with the depth state it was made with.
struct Draw {
    int vertices;
    uint32_t zEnable, zWrite, cull;
    bool operator==(const Draw&) const = default;
};

std::vector<Draw> draws() {
    std::vector<Draw> out;
    std::map<int, uint32_t> state;
    for (const std::string& line : recorder()->calls()) {
        int a = 0, b = 0, c = 0;
        unsigned v = 0;
        if (std::sscanf(line.c_str(), "rs %d %u", &a, &v) == 2) state[a] = v;
        else if (std::sscanf(line.c_str(), "draw %d %d %d", &a, &b, &c) == 3)
            out.push_back({b, state[host::d3d::kZEnable], state[host::d3d::kZWriteEnable], state[host::d3d::kCullMode]});
    }
    return out;
}

std::vector<int> drawnVertexCounts() {
    std::vector<int> out;
    for (const Draw& d : draws()) out.push_back(d.vertices);
    return out;
}

std::vector<std::string> callsStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : recorder()->calls())
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

TEST_F(WorldRenderTest, OrderedOpaqueAndTranslucentModelsInTheirPasses) {
    auto d = runProgram([] {
        open3D();
        // The depth states start unknown to the draws' reader: a first
        // render sets them all.
        viewport(camera(), 0, 0, 160, 120);
        renderWorld();
        marker(3, 0, 0, 10);               // opaque
        alpha(marker(4, 0, 0, 5), 0.5f);   // translucent, nearer
        alpha(marker(5, 0, 0, 20), 0.5f);  // translucent, farther
        order(marker(6, 0, 0, 10), 1);
        order(marker(7, 0, 0, 10), -1);
        order(marker(8, 0, 0, 10), 2);
        marker(9, 0, 0, -10);  // behind the camera: culled
        const int faded = marker(10, 0, 0, 15);
        command<void, int, float, float>("EntityAutoFade%entity#near#far")(faded, 5, 15);  // at far: not drawn
        recorder()->clearCalls();
        command<void, float>("RenderWorld#tween=1")(1);
        std::vector<Draw> got = draws();
        // Depth state is only sent when it changes; the first render left
        // depth off, which an unseen state reads as.
        const uint32_t off = host::d3d::kZOff, on = host::d3d::kZOn;
        const std::vector<int> expectedOrder = {8, 6, 3, 5, 4, 7};
        EXPECT_EQ(drawnVertexCounts(), expectedOrder);
        ASSERT_EQ(got.size(), 6u);
        // Positive orders: depth off; order 0 opaque: test and write;
        // translucent: test without write; negative: depth off.
        const uint32_t zEnable[6] = {off, off, on, on, on, off};
        const uint32_t zWrite[6] = {0, 0, 1, 0, 0, 0};
        for (int n = 0; n < 6; ++n) {
            EXPECT_EQ(got[n].zEnable, zEnable[n]) << n;
            EXPECT_EQ(got[n].zWrite, zWrite[n]) << n;
        }
        EXPECT_EQ(command<int>("%TrisRendered")(), 6);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(WorldRenderTest, AutoFadeAndAlphaChooseWhetherAndWhereAModelIsDrawn) {
    struct Case {
        float distance, alpha;
        std::vector<int> drawn;  // vertex counts: 3 the probe, 4 an opaque neighbour
    };
    static const Case cases[] = {
        {15, 1, {4}},     // at far: gone
        {5, 1, {3, 4}},   // at near: full alpha, opaque, drawn in gathered order
        {10, 1, {4, 3}},  // halfway: half alpha, translucent, after the opaque
        {8, 0, {4}},      // nothing left to draw
        {8, 0.5f, {4, 3}},
    };
    static const Case* current = nullptr;
    for (const Case& c : cases) {
        current = &c;
        auto d = runProgram([] {
            open3D();
            viewport(camera(), 0, 0, 160, 120);
            const int probe = marker(3, 0, 0, current->distance);
            command<void, int, float, float>("EntityAutoFade%entity#near#far")(probe, 5, 15);
            alpha(probe, current->alpha);
            marker(4, 0, 0, 30);
            renderWorld();
            EXPECT_EQ(drawnVertexCounts(), current->drawn) << current->distance << " " << current->alpha;
        });
        EXPECT_EQ(errorOf(d), "");
    }
}

TEST_F(WorldRenderTest, CamerasDrawHighestOrderFirstAndSkipEmptyViews) {
    auto d = runProgram([] {
        open3D();
        const int low = camera(), high = camera(), off = camera(), flat = camera(), zoomless = camera();
        viewport(low, 0, 0, 80, 60);
        order(low, 1);
        viewport(high, 40, 30, 80, 60);
        order(high, 2);
        command<void, int, int>("CameraProjMode%camera%mode")(off, 0);
        viewport(flat, 0, 0, 0, 60);  // no width: nothing to draw into
        viewport(zoomless, 0, 0, 80, 60);
        command<void, int, float>("CameraZoom%camera#zoom")(zoomless, 0);
        marker(3, 0, 0, 10);
        renderWorld();
        const std::vector<std::string> expected = {"viewport 40 30 80 60", "viewport 0 0 80 60"};
        EXPECT_EQ(callsStartingWith("viewport"), expected);
        EXPECT_EQ(callsStartingWith("clear").size(), 2u);
        EXPECT_EQ(drawnVertexCounts(), std::vector<int>({3, 3}));
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(WorldRenderTest, AMirrorDrawsEveryModelOnceMoreWithReversedWinding) {
    auto d = runProgram([] {
        open3D();
        const int c = camera();
        viewport(c, 0, 0, 160, 120);
        position(c, 0, 1, 0);
        command<int, int>("%CreateMirror%parent=0")(0);
        const int m = marker(3, 0, 1, 10);
        renderWorld();
        const std::vector<Draw> got = draws();
        ASSERT_EQ(got.size(), 2u);
        EXPECT_NE(got[0].cull, got[1].cull);
        EXPECT_EQ(callsStartingWith("clear").size(), 1u);  // one clear before both passes
        // Both passes cull by their own view: a model seen only in the
        // mirror is drawn once, reflected.
        position(c, 0, 1, -5);
        command<void, int, float, float, float, int>("RotateEntity%entity#pitch#yaw#roll%global=0")(c, 80, 0, 0, 0);
        position(m, 0, 9, -3.3f);  // above and behind the eye, ahead of its image
        renderWorld();
        ASSERT_EQ(draws().size(), 1u);
        EXPECT_EQ(draws()[0].cull, got[0].cull);
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(WorldRenderTest, TweeningDrawsBetweenTheCapturedAndCurrentPlaces) {
    auto d = runProgram([] {
        open3D();
        viewport(camera(), 0, 0, 160, 120);
        const int m = marker(3, 0, 0, 10);
        command<void>("CaptureWorld")();
        position(m, 2, 4, 12);
        struct Step {
            float tween, x, y, z;
        };
        for (const Step& s : {Step{0.5f, 1, 2, 11}, Step{1, 2, 4, 12}, Step{0, 0, 0, 10}}) {
            renderWorld(s.tween);
            const host::d3d::Matrix& w = recorder()->transform(host::d3d::kWorld);
            EXPECT_NEAR(w.m[3][0], s.x, 1e-4) << s.tween;
            EXPECT_NEAR(w.m[3][1], s.y, 1e-4) << s.tween;
            EXPECT_NEAR(w.m[3][2], s.z, 1e-4) << s.tween;
        }
    });
    EXPECT_EQ(errorOf(d), "");
}

TEST_F(WorldRenderTest, SkinnedMeshesAreCarriedByTheirBonesAndDrawnInWorldSpace) {
    auto d = runProgram([] {
        open3D();
        viewport(camera(), 0, 0, 160, 120);
        const int m = marker(3, 0, 0, 0);
        MeshModel* mesh = object<MeshModel>(m);
        // Bound where it stands, at the origin; then moved and turned.
        mesh->data().boneBinds = {geom::Transform()};
        mesh->setWorldSpace(true);
        position(m, 1, 2, 10);
        command<void, int, float, float, float, int>("RotateEntity%entity#pitch#yaw#roll%global=0")(m, 0, 0, 90, 0);
        renderWorld();
        ASSERT_EQ(draws().size(), 1u);
        EXPECT_EQ(recorder()->transform(host::d3d::kWorld), host::d3d::Matrix::identity());
        const std::vector<host::d3d::Vertex>& v = recorder()->drawnVertices();
        ASSERT_EQ(v.size(), 3u);
        // Vertex 1 at (0.5, 0, 0) rolled a quarter turn lifts to (0, 0.5, 0).
        const float expected[3][3] = {{1, 2, 10}, {1, 2.5f, 10}, {0.5f, 2, 10}};
        for (int n = 0; n < 3; ++n) {
            EXPECT_NEAR(v[n].x, expected[n][0], 1e-5) << n;
            EXPECT_NEAR(v[n].y, expected[n][1], 1e-5) << n;
            EXPECT_NEAR(v[n].z, expected[n][2], 1e-5) << n;
        }
    });
    EXPECT_EQ(errorOf(d), "");
}

// A model that queues the ranges it is given, as sprites and planes queue
// theirs, over one device mesh of 4 vertices and 2 triangles.
class RangeModel : public Model {
public:
    struct Range {
        bool mesh;
        int firstVertex, vertexCount, firstTriangle, triangleCount;
    };
    explicit RangeModel(std::vector<Range> ranges) : ranges_(std::move(ranges)) {
        mesh_ = k3d.graphics->createMesh(4, 2, 0);
        mesh_->lock(true);
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        std::copy(indices, indices + 6, mesh_->indices());
        mesh_->unlock();
    }
    ~RangeModel() override { k3d.graphics->freeMesh(mesh_); }
    Entity* clone() override { return nullptr; }
    void render(const RenderContext&) override {
        for (const Range& r : ranges_)
            enqueue(r.mesh ? mesh_ : nullptr, r.firstVertex, r.vertexCount, r.firstTriangle, r.triangleCount);
    }

private:
    std::vector<Range> ranges_;
    gxMesh* mesh_;
};

TEST_F(WorldRenderTest, QueuedRangesOutsideTheirMeshDrawNothing) {
    auto d = runProgram([] {
        open3D();
        viewport(camera(), 0, 0, 160, 120);
        // Drawn from the last queued to the first.
        new RangeModel({{true, 0, 4, 0, 2},
                        {false, 0, 4, 0, 2},   // no device mesh
                        {true, 0, 4, 1, 2},    // past the last triangle
                        {true, 2, 4, 0, 1},    // past the last vertex
                        {true, 0, 2, 0, 1},    // an index beyond the range
                        {true, -1, 4, 0, 1},
                        {true, 0, 3, 0, 1}});
        renderWorld();
        const std::vector<std::string> expected = {"draw 0 3 3", "draw 0 4 6"};
        EXPECT_EQ(callsStartingWith("draw"), expected);
        EXPECT_EQ(command<int>("%TrisRendered")(), 3);
    });
    EXPECT_EQ(errorOf(d), "");
}

}  // namespace
