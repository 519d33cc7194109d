// The scene's caches and passes, checked on the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "hostlayer/d3d/recording_device.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/gxlight.h"
#include "runtime/platform/graphics/gxmesh.h"
#include "runtime/platform/graphics/gxscene.h"

using namespace host::d3d;

namespace {

// Puts a scene on a RecordingDevice, which logs the calls it gets as text, so the tests can check
// what the scene sends, in which order, and what it leaves out because nothing changed.
class SceneOnRecorder : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the graphics and scene are built, because the device comes from this
        // maker. Ownership leaves with the returned pointer; recorder only observes the device and
        // is null until the maker has run.
        setDeviceMaker([this](const std::shared_ptr<host::Surface>&) {
            auto device = std::make_unique<RecordingDevice>(caps);
            recorder = device.get();
            return device;
        });
        auto surface = std::shared_ptr<host::Surface>(host::Surface::create(64, 64, host::PixelLayout::x8r8g8b8()));
        graphics = std::make_unique<gxGraphics>(nullptr, surface, surface);
        scene = graphics->createScene();
        ASSERT_NE(scene, nullptr);
        // Three vertices and one triangle exactly: the range checks in BadMeshRangesDrawNothing
        // count on these sizes.
        mesh = graphics->createMesh(3, 1, 0);
        ASSERT_NE(mesh, nullptr);
        mesh->lock(true);
        uint16_t* tri = mesh->indices();
        tri[0] = 0, tri[1] = 1, tri[2] = 2;
        mesh->unlock();
        texture = graphics->createCanvas(16, 16, gxCanvas::kTexture | gxCanvas::kColor);
        // Drops the calls made during set-up, so a test's log starts empty while the scene keeps
        // its cached state.
        recorder->clearCalls();
    }
    void TearDown() override {
        // The graphics object goes while the fixture is still whole. The maker is then removed
        // because it captures this and would outlive the fixture.
        graphics.reset();
        setDeviceMaker(nullptr);
    }
    // A brush with `layers` texture layers of the given blend.
    gxScene::RenderState brush(int layers, int blend = 2) {
        gxScene::RenderState rs;
        for (int i = 0; i < layers; ++i) rs.layers[i] = {texture, nullptr, blend, 0};
        return rs;
    }
    // Matches the whole text of a call, not a prefix, and returns its place in the log or -1.
    // Check a result before passing it as from, since -1 would start before the log.
    int indexOf(const std::string& call, int from = 0) const {
        const auto& c = recorder->calls();
        auto it = std::find(c.begin() + from, c.end(), call);
        return it == c.end() ? -1 : static_cast<int>(it - c.begin());
    }

    // The leading 2 is the texture unit count the pass tests build on: five layers give one draw
    // with two layers and three passes with one each.
    DeviceCaps caps{2, 2048, true, false, true};
    RecordingDevice* recorder = nullptr;
    std::unique_ptr<gxGraphics> graphics;
    gxScene* scene = nullptr;
    gxMesh* mesh = nullptr;
    gxCanvas* texture = nullptr;
};

TEST_F(SceneOnRecorder, SameRenderStateTwiceSendsNothing) {
    gxScene::RenderState rs = brush(2);
    rs.color[0] = 0.25f;
    rs.alpha = 0.5f;
    rs.shininess = 0.3f;
    rs.blend = 1;
    rs.fx = gxScene::kAlphaTest | gxScene::kVertexColor;
    scene->setRenderState(rs);
    // Without this check the empty log below would also pass if setRenderState never sent
    // anything.
    EXPECT_GT(recorder->calls().size(), 0u);
    recorder->clearCalls();
    scene->setRenderState(rs);
    EXPECT_TRUE(recorder->calls().empty());
    // Unchanged switches stay quiet too.
    scene->setZMode(0);
    // SetUp sets neither dithering nor a projection, so these lines hold only while the arguments
    // equal the scene's own starting values.
    scene->setDither(true);
    scene->setPerspProj(1, 1000, 1, 1);
    EXPECT_TRUE(recorder->calls().empty());
}

TEST_F(SceneOnRecorder, LayersBeyondTheUnitsDrawInExtraPassesUnlit) {
    scene->setRenderState(brush(5));
    recorder->clearCalls();
    scene->render(mesh, 0, 3, 0, 1);
    // Two layers fit the first draw and the other three take a pass each, so 1 + 3 = 4. The
    // triangle counter rises with each pass too, not once per render call.
    EXPECT_EQ(recorder->count("draw 0 3 3"), 4);
    EXPECT_EQ(scene->getTrianglesDrawn(), 4);
    const int unlit = indexOf("rs 137 0");
    const int lit = indexOf("rs 137 1");
    ASSERT_GE(unlit, 0);
    ASSERT_GT(lit, unlit);
    EXPECT_LT(indexOf("draw 0 3 3"), unlit);  // the first draw is lit
    // Three passes lie between lighting off and on.
    int passes = 0;
    for (int i = unlit; i < lit; ++i)
        if (recorder->calls()[i].rfind("draw", 0) == 0) ++passes;
    EXPECT_EQ(passes, 3);
    // Stage 0 takes the texture alone during the passes, and its blend again after.
    EXPECT_GE(indexOf("tss 0 1 2"), 0);
    // Searching from lit shows that the blend returns after lighting does; a missing call gives -1
    // and fails as well.
    EXPECT_GT(indexOf("tss 0 1 4", lit), lit);
}

// With one unit, the first layer goes with the base draw and the second needs a pass, hence two
// draws and two counted triangles.
TEST_F(SceneOnRecorder, SingleUnitForcesEveryLayerPastTheFirstIntoPasses) {
    scene->setHWMultiTex(false);
    EXPECT_EQ(scene->hwTexUnits(), 1);
    scene->setRenderState(brush(2));
    recorder->clearCalls();
    scene->render(mesh, 0, 3, 0, 1);
    EXPECT_EQ(recorder->count("draw"), 2);
    EXPECT_EQ(scene->getTrianglesDrawn(), 2);
}

TEST_F(SceneOnRecorder, TranslucentBrushBlendsAgainAfterExtraPasses) {
    gxScene::RenderState rs = brush(3);
    rs.blend = 1;
    scene->setRenderState(rs);
    scene->render(mesh, 0, 3, 0, 1);
    // The passes turned blending off at their end; the same brush turns it on again.
    recorder->clearCalls();
    // The brush equals the last one set, so a cache that missed the passes' own switch-off would
    // send nothing here and leave blending off.
    scene->setRenderState(rs);
    EXPECT_GE(indexOf("rs 27 1"), 0);
}

TEST_F(SceneOnRecorder, SecondAmbientKeepsOnlyPointLights) {
    gxLight* sun = scene->createLight(1);
    gxLight* bulb = scene->createLight(2);
    const float dark[3] = {0.2f, 0.4f, 0.6f};
    scene->setAmbient2(dark);
    // The order of this list gives the device indices: sun, a directional light, is 0 and bulb is
    // 1.
    scene->begin({sun, bulb});
    recorder->clearCalls();
    gxScene::RenderState rs;
    rs.fx = gxScene::kSecondAmbient;
    scene->setRenderState(rs);
    EXPECT_GE(indexOf("enable 0 0"), 0);
    EXPECT_GE(indexOf("enable 1 1"), 0);
    // Each channel is scaled by 255: 0.2, 0.4 and 0.6 give 51, 102 and 153, or 0x33, 0x66 and
    // 0x99.
    EXPECT_GE(indexOf("rs 139 3368601"), 0);  // 0x336699
    rs.fx = gxScene::kFullBright;
    recorder->clearCalls();
    scene->setRenderState(rs);
    // Full bright drops the point light as well and raises the ambient to white, 0xFFFFFF.
    EXPECT_GE(indexOf("enable 1 0"), 0);
    EXPECT_GE(indexOf("rs 139 16777215"), 0);
}

TEST_F(SceneOnRecorder, AmbientOfAHalfSends7F7F7F) {
    const float grey[3] = {0.25f, 0.25f, 0.25f}, half[3] = {0.5f, 0.5f, 0.5f};
    // A different ambient first makes the next one a sure change, whatever the scene started with.
    scene->setAmbient(grey);
    recorder->clearCalls();
    scene->setAmbient(half);
    // 0.5 * 255 = 127.5 is cut to 127, not rounded to 128. Comparing the whole log also proves
    // that nothing else is sent.
    EXPECT_EQ(recorder->calls(), std::vector<std::string>{"rs 139 8355711"});
}

TEST_F(SceneOnRecorder, ProjectionMatricesAreExact) {
    scene->setPerspProj(2, 102, 4, 3);
    Matrix p{};
    p.m[0][0] = 1;
    p.m[1][1] = 4.0f / 3;
    // Maps depth 2 to 0 and 102 to 1: 2 * 1.02 - 2.04 = 0, and (102 * 1.02 - 2.04) / 102 = 1. The
    // comparison has no tolerance, so even a reordered float expression can fail it.
    p.m[2][2] = 102.0f / 100;
    p.m[3][2] = -2.0f * 102 / 100;
    p.m[2][3] = 1;
    EXPECT_EQ(recorder->transform(kProjection), p);
    scene->setOrthoProj(2, 102, 4, 3);
    Matrix o{};
    o.m[0][0] = 0.5f;
    o.m[1][1] = 2.0f / 3;
    // Depth is linear here: (2 - 2) / 100 = 0 and (102 - 2) / 100 = 1, with no divide by depth
    // since m[2][3] stays 0.
    o.m[2][2] = 1.0f / 100;
    o.m[3][2] = -2.0f / 100;
    o.m[3][3] = 1;
    EXPECT_EQ(recorder->transform(kProjection), o);
    recorder->clearCalls();
    scene->setOrthoProj(2, 102, 4, 3);
    EXPECT_EQ(recorder->count("transform"), 0);
}

TEST_F(SceneOnRecorder, TextureMatrixKeepsItsPositionRow) {
    gxTransform offset{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5f, 0.25f, 0}}};
    gxScene::RenderState rs = brush(1);
    // The layer holds only the address, so offset must outlive the setRenderState call.
    rs.layers[0].matrix = &offset;
    scene->setRenderState(rs);
    EXPECT_GE(indexOf("tss 0 24 2"), 0);
    EXPECT_EQ(recorder->transform(static_cast<TransformKind>(kTexture0)).m[3][0], 0.5f);
    EXPECT_EQ(recorder->transform(static_cast<TransformKind>(kTexture0)).m[3][1], 0.25f);
}

TEST_F(SceneOnRecorder, BadMeshRangesDrawNothing) {
    mesh->lock(false);
    // Rendering a mesh that is still locked unlocks it first and then draws as usual.
    scene->render(mesh, 0, 3, 0, 1);
    EXPECT_FALSE(mesh->isLocked());
    EXPECT_EQ(recorder->count("draw"), 1);
    recorder->clearCalls();
    scene->render(mesh, 0, 4, 0, 1);   // more vertices than the mesh has
    scene->render(mesh, 0, 3, 1, 1);   // a triangle past the end
    scene->render(mesh, 1, 2, 0, 1);   // index 2 leaves a range of two
    scene->render(mesh, -1, 3, 0, 1);
    EXPECT_EQ(recorder->count("draw"), 0);
    // The one triangle is from the valid draw above: clearing the log does not reset the scene's
    // counter, and the refused calls add nothing.
    EXPECT_EQ(scene->getTrianglesDrawn(), 1);
}

TEST_F(SceneOnRecorder, OneSceneAtATimeAndItsMeshesGoWithIt) {
    EXPECT_EQ(graphics->createScene(), nullptr);
    EXPECT_TRUE(graphics->verifyMesh(mesh));
    graphics->freeScene(scene);
    // The mesh pointer is stale by now; it serves only as a value to look up and must not be
    // dereferenced.
    EXPECT_FALSE(graphics->verifyMesh(mesh));
    EXPECT_EQ(graphics->device3D(), nullptr);
    EXPECT_EQ(graphics->createMesh(3, 1, 0), nullptr);
    EXPECT_NE(graphics->createScene(), nullptr);
}

TEST(Light, DefaultsRangesAndTypes) {
    for (int type : {0, 1, 4}) EXPECT_TRUE(gxLight(nullptr, type).isDirectional()) << type;
    gxLight spot(nullptr, 3);
    EXPECT_EQ(spot.record().type, kSpotLight);
    EXPECT_FLOAT_EQ(spot.record().attenuation1, 0.001f);
    EXPECT_FLOAT_EQ(spot.record().phi, static_cast<float>(M_PI / 2));
    spot.setRange(10);
    // The attenuation is the reciprocal of the range, 1 / 10 = 0.1, and the default 0.001 matches
    // a range of 1000. The record's own range stays huge, so setRange does not put a cut-off
    // there.
    EXPECT_FLOAT_EQ(spot.record().attenuation1, 0.1f);
    EXPECT_GT(spot.record().range, 1e19f);
    // A plain reciprocal would turn these into infinity, a negative number or NaN.
    for (float bad : {0.0f, -1.0f, NAN}) {
        spot.setRange(bad);
        EXPECT_TRUE(std::isfinite(spot.record().attenuation1)) << bad;
        EXPECT_GT(spot.record().attenuation1, 0) << bad;
    }
}

}  // namespace
