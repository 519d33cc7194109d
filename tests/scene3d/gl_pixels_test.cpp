// What the OpenGL device draws, read back from a 64 x 64 buffer.
#include <algorithm>
#include <cmath>

#include "tests/scene3d/gl_scene_fixture.h"

namespace scene_test {
namespace {

TEST_F(GlScene, BlendPairsOverAKnownDestination) {
    struct Case {
        int blend;
        uint32_t expected;
    } cases[] = {
        {0, 0xCC6633},  // opaque
        {1, 0x765349},  // src x alpha + dest x (1 - alpha)
        {2, 0x1A1A13},  // src x dest
        {3, 0x867379},  // src x alpha + dest
    };
    for (const Case& c : cases) {
        begin(0x204060);
        gxScene::RenderState rs = bright(0.8f, 0.4f, 0.2f);
        rs.alpha = 0.5f;
        rs.blend = c.blend;
        scene->setRenderState(rs);
        quad(16, 16, 48, 48, 10);
        scene->end();
        EXPECT_TRUE(near(pixel(32, 32), c.expected)) << "blend " << c.blend;
        EXPECT_EQ(pixel(4, 4), 0x204060u);
    }
}

TEST_F(GlScene, ColourOperationsCombineTexelAndVertexColour) {
    struct Case {
        int blend;
        uint32_t texel, vertex, expected;
    } cases[] = {
        {2, 0xFF804020, 0xFF4080C0, 0x202018},  // modulate
        {5, 0xFF804020, 0xFF4080C0, 0x404030},  // modulate 2x
        {3, 0xFF804020, 0xFF4080C0, 0xC0C0E0},  // add
        {1, 0x40804020, 0xFF4080C0, 0x507098},  // blend by the texel's alpha
        {4, 0xFFC08040, 0xFFFF8080, 0x808080},  // dot product of both as vectors
    };
    for (const Case& c : cases) {
        gxCanvas* texture = solidTexture(c.texel, gxCanvas::kAlpha);
        begin(0);
        gxScene::RenderState rs = bright();
        rs.fx |= gxScene::kVertexColor;
        rs.layers[0] = {texture, nullptr, c.blend, 0};
        scene->setRenderState(rs);
        quad(0, 0, 64, 64, 10, c.vertex);
        scene->end();
        EXPECT_TRUE(near(pixel(32, 32), c.expected)) << "blend " << c.blend;
        graphics->freeCanvas(texture);
    }
}

TEST_F(GlScene, LinearFogByEyeDepth) {
    const float white[3] = {1, 1, 1};
    scene->setFogColor(white);
    scene->setFogRange(0, 100);
    scene->setFogMode(1);
    begin(0);
    scene->setRenderState(bright(0, 0, 0));
    quad(0, 0, 32, 64, 50);
    scene->setRenderState(bright(0, 0, 0));
    quad(32, 0, 64, 64, 25);
    gxScene::RenderState clear = bright(0, 0, 0);
    clear.fx |= gxScene::kNoFog;
    scene->setRenderState(clear);
    quad(0, 0, 64, 8, 50);
    scene->end();
    EXPECT_TRUE(near(pixel(16, 32), 0x808080));
    EXPECT_TRUE(near(pixel(48, 32), 0x404040));
    EXPECT_EQ(pixel(16, 4), 0u);
}

TEST_F(GlScene, DepthModes) {
    // zMode, near quad first?, same depth?, colour expected where they overlap.
    struct Case {
        int zMode;
        bool nearFirst;
        float secondZ;
        uint32_t expected;
    } cases[] = {
        {0, true, 20, 0xFF0000},   // the far quad stays behind
        {0, false, 10, 0xFF0000},  // the near quad covers the far one
        {0, true, 10, 0x00FF00},   // equal depth passes
        {1, true, 20, 0x00FF00},   // no depth test
        {2, true, 20, 0x00FF00},   // tested but never written
    };
    for (const Case& c : cases) {
        scene->setZMode(c.zMode);
        begin(0);
        if (c.nearFirst) {
            scene->setRenderState(bright(1, 0, 0));
            quad(16, 16, 48, 48, 10);
            scene->setRenderState(bright(0, 1, 0));
            quad(0, 0, 64, 64, c.secondZ);
        } else {
            scene->setRenderState(bright(0, 1, 0));
            quad(0, 0, 64, 64, 20);
            scene->setRenderState(bright(1, 0, 0));
            quad(16, 16, 48, 48, c.secondZ);
        }
        scene->end();
        EXPECT_EQ(pixel(32, 32), c.expected) << "z mode " << c.zMode << " second at " << c.secondZ;
    }
}

TEST_F(GlScene, CullingFollowsWindingFlagsAndFlippedTriangles) {
    const float l = -16, r = 16, t = 16, b = -16;
    const Vertex v[4] = {{l, t, 10, 0, 0, -1, 0xFFFFFFFF, 0, 0, 0, 0},
                         {r, t, 10, 0, 0, -1, 0xFFFFFFFF, 0, 0, 0, 0},
                         {r, b, 10, 0, 0, -1, 0xFFFFFFFF, 0, 0, 0, 0},
                         {l, b, 10, 0, 0, -1, 0xFFFFFFFF, 0, 0, 0, 0}};
    const uint16_t clockwise[6] = {0, 1, 2, 0, 2, 3}, counter[6] = {0, 2, 1, 0, 3, 2};
    struct Case {
        bool flipped, doubleSided, counterClockwise, drawn;
    } cases[] = {
        {false, false, false, true}, {false, false, true, false}, {false, true, true, true},
        {true, false, true, true},   {true, false, false, false}, {true, true, false, true},
    };
    for (const Case& c : cases) {
        scene->setFlippedTris(c.flipped);
        begin(0);
        gxScene::RenderState rs = bright();
        if (c.doubleSided) rs.fx |= gxScene::kDoubleSided;
        scene->setRenderState(rs);
        draw(v, 4, c.counterClockwise ? counter : clockwise, 2);
        scene->end();
        EXPECT_EQ(pixel(32, 32), c.drawn ? 0xFFFFFFu : 0u)
            << "flipped " << c.flipped << " double-sided " << c.doubleSided << " ccw " << c.counterClockwise;
    }
}

TEST_F(GlScene, TextureMatrixOffsetsCoordinatesByItsThirdRow) {
    gxCanvas* texture = graphics->createCanvas(16, 16, gxCanvas::kTexture | gxCanvas::kColor);
    paint(texture, [](int x, int) { return x < 8 ? 0xFFFF0000u : 0xFF0000FFu; });
    const gxTransform byHalf{{{1, 0, 0}, {0, 1, 0}, {0.5f, 0, 1}, {0, 0, 0}}};
    const gxTransform positionOnly{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5f, 0, 0}}};
    struct Case {
        const gxTransform* matrix;
        uint32_t left, right;
    } cases[] = {
        {nullptr, 0xFF0000, 0x0000FF},
        {&byHalf, 0x0000FF, 0xFF0000},
        {&positionOnly, 0xFF0000, 0x0000FF},  // a pair of coordinates has no fourth row
    };
    for (const Case& c : cases) {
        begin(0);
        gxScene::RenderState rs = bright();
        rs.layers[0] = {texture, c.matrix, 2, 0};
        scene->setRenderState(rs);
        quad(0, 0, 64, 64, 10);
        scene->end();
        EXPECT_TRUE(near(pixel(16, 32), c.left));
        EXPECT_TRUE(near(pixel(48, 32), c.right));
    }
}

TEST_F(GlScene, SphereMapOfANormalFacingTheCameraTakesTheCentreTexel) {
    constexpr int kSphereMap = 0x40;
    gxCanvas* texture = graphics->createCanvas(4, 4, gxCanvas::kTexture | gxCanvas::kColor | kSphereMap);
    paint(texture, [](int x, int y) {
        return (x == 1 || x == 2) && (y == 1 || y == 2) ? 0xFF00FF00u : 0xFFFF0000u;
    });
    begin(0);
    gxScene::RenderState rs = bright();
    rs.layers[0] = {texture, nullptr, 2, 0};
    scene->setRenderState(rs);
    quad(0, 0, 64, 64, 10, 0xFFFFFFFF, 0, 0, 0, 0);
    scene->end();
    EXPECT_TRUE(near(pixel(32, 32), 0x00FF00));
    EXPECT_TRUE(near(pixel(5, 60), 0x00FF00));
}

TEST_F(GlScene, OrthographicQuadOverOnePixelCoversExactlyIt) {
    begin(0);
    scene->setRenderState(bright());
    quad(20, 30, 21, 31, 10);
    scene->end();
    EXPECT_EQ(pixel(20, 30), 0xFFFFFFu);
    for (auto [x, y] : {std::pair{19, 30}, {21, 30}, {20, 29}, {20, 31}, {21, 31}, {19, 29}})
        EXPECT_EQ(pixel(x, y), 0u) << x << "," << y;
}

TEST_F(GlScene, PointLightFadesWithDistanceInWorldSpace) {
    const float none[3] = {0, 0, 0};
    scene->setAmbient(none);
    gxLight* bulb = scene->createLight(2);
    const float at[3] = {0, 0, -10};
    bulb->setPosition(at);
    bulb->setRange(10);
    lights = {bulb};
    // The camera stands at z = -10: the light is at the eye, the quad 20 away.
    const gxTransform view{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 10}}};
    scene->setViewMatrix(&view);
    // Lighting is worked out at the vertices: a small quad keeps them all
    // about 20 away, where 1 / (distance / range) is 0.5.
    begin(0);
    gxScene::RenderState rs;
    scene->setRenderState(rs);
    quad(30, 30, 34, 34, 10);
    scene->end();
    EXPECT_TRUE(near(pixel(32, 32), 0x7D7D7D));  // 255 x 0.99 x 0.495

    // A range of zero leaves the quad dark, and nothing divides by zero.
    bulb->setRange(0);
    begin(0x102030);
    scene->setRenderState(rs);
    quad(30, 30, 34, 34, 10);
    scene->end();
    EXPECT_EQ(pixel(32, 32), 0u);
}

// A spot light 20 units in front of a plane facing the camera, shining
// straight at it, with the plane cut into one-pixel cells so that lighting
// worked out at the vertices follows the light closely. Returns the light's
// share of each pixel along row 31 from the middle outward, with distance
// and the angle of incidence divided out (both known from the geometry):
// that is the spot's cone term as drawn.
class SpotOnPlane : public GlScene {
protected:
    static constexpr float kHeight = 20, kRange = 16;

    void SetUp() override {
        GlScene::SetUp();
        grid = graphics->createMesh((kSide + 1) * (kSide + 1), kSide * kSide * 2, 0);
        ASSERT_NE(grid, nullptr);
        std::vector<Vertex> v;
        for (int y = 0; y <= kSide; ++y)
            for (int x = 0; x <= kSide; ++x)
                v.push_back({static_cast<float>(x - kSide / 2), static_cast<float>(kSide / 2 - y), kPlaneZ, 0, 0, -1,
                             0xFFFFFFFF, 0, 0, 0, 0});
        std::vector<uint16_t> tris;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const uint16_t a = y * (kSide + 1) + x, b = a + 1, c = a + kSide + 1, d = c + 1;
                tris.insert(tris.end(), {a, b, d, a, d, c});
            }
        grid->lock(true);
        std::memcpy(grid->lockedVertices(), v.data(), sizeof(Vertex) * v.size());
        std::memcpy(grid->indices(), tris.data(), 2 * tris.size());
        grid->unlock();
        const float none[3] = {0, 0, 0};
        scene->setAmbient(none);
    }

    gxLight* light(int type) {
        gxLight* l = scene->createLight(type);
        const float at[3] = {0, 0, kPlaneZ - kHeight}, along[3] = {0, 0, 1};
        l->setPosition(at);
        l->setDirection(along);
        l->setRange(kRange);
        return l;
    }

    void drawPlane() {
        begin(0);
        scene->setRenderState(gxScene::RenderState{});
        scene->render(grid, 0, (kSide + 1) * (kSide + 1), 0, kSide * kSide * 2);
        scene->end();
    }

    // Distance from the light's axis to the centre of pixel (x, 31).
    static float offAxis(int x) { return std::hypot(x - kSide / 2 + 0.5f, 0.5f); }

    static constexpr float kPlaneZ = 50;
    gxMesh* grid = nullptr;
};

TEST_F(SpotOnPlane, SpotLightIsFullInsideTheInnerConeDarkOutsideTheOuterAndFallsOffBetween) {
    // Unit light at the middle, for scale: a point light where the spot is.
    lights = {light(2)};
    drawPlane();
    const uint32_t middle = pixel(32, 31);
    const float full = static_cast<float>(middle & 255);
    ASSERT_GT(full, 150);
    scene->freeLight(lights[0]);

    const float inner = 40 * static_cast<float>(M_PI) / 180, outer = 80 * static_cast<float>(M_PI) / 180;
    gxLight* spot = light(3);
    spot->setConeAngles(inner, outer);
    lights = {spot};
    drawPlane();
    // Inside the inner cone the spot lights as the point light does.
    EXPECT_TRUE(near(pixel(32, 31), middle));
    const float cosInner = std::cos(inner / 2), cosOuter = std::cos(outer / 2);
    const auto cone = [&](float r) {
        const float c = kHeight / std::hypot(r, kHeight);
        return c >= cosInner ? 1 : c <= cosOuter ? 0 : (c - cosOuter) / (cosInner - cosOuter);
    };
    float worst = 0;
    int band = 0;
    for (int x = kSide / 2; x < kSide; ++x) {
        const float r = offAxis(x), distance = std::hypot(r, kHeight);
        // A pixel is full x (height / distance)^2 x the cone term: attenuation
        // times the angle of incidence.
        const float measured = (pixel(x, 31) & 255) / full * (distance * distance) / (kHeight * kHeight);
        worst = std::max(worst, std::fabs(measured - cone(r)));
        if (cone(r) > 0.05f && cone(r) < 0.95f) ++band;
        // A pixel clear of the outer cone by a cell takes no light at all.
        if (cone(r - 1) == 0) {
            EXPECT_EQ(pixel(x, 31), 0u) << "outside the outer cone at " << r;
        }
    }
    EXPECT_GE(band, 5) << "the falloff spans several pixels";
    EXPECT_LT(worst, 0.05f) << "largest difference from the cone term";
}

TEST_F(GlScene, SpecularHighlightAddsAfterTheTexture) {
    // A light shining along the view onto a quad that faces the camera: the
    // highlight is at its brightest, while the black texture darkens all the
    // rest. Without shininess nothing is left.
    gxLight* sun = scene->createLight(1);
    const float along[3] = {0, 0, 1};
    sun->setDirection(along);
    lights = {sun};
    gxCanvas* black = solidTexture(0xFF000000);
    for (float shininess : {0.5f, 0.0f}) {
        begin(0x102030);
        gxScene::RenderState rs;
        rs.shininess = shininess;
        rs.layers[0] = {black, nullptr, 2, 0};
        scene->setRenderState(rs);
        quad(31, 31, 33, 33, 50);
        scene->end();
        EXPECT_TRUE(near(pixel(32, 32), shininess > 0 ? 0x7F7F7F : 0)) << "shininess " << shininess;
    }
}

TEST_F(GlScene, TwoDimensionalDrawingBeforeAndAfterARenderStays) {
    gxCanvas* back = graphics->getBackCanvas();
    back->setClsColor(0x0000FF);
    back->cls();
    begin(0, false);
    scene->setRenderState(bright(1, 0, 0));
    quad(24, 24, 40, 40, 10);
    scene->end();
    EXPECT_EQ(pixel(2, 2), 0x0000FFu);  // the frame lies over the Cls
    EXPECT_EQ(pixel(32, 32), 0xFF0000u);

    back->setColor(0xFFFFFF);
    back->text(0, 0, "W");
    auto whiteInCorner = [&] {
        int n = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) n += pixel(x, y) == 0xFFFFFFu;
        return n;
    };
    const int textPixels = whiteInCorner();
    ASSERT_GT(textPixels, 0);
    begin(0, false);
    scene->setRenderState(bright(0, 1, 0));
    quad(48, 48, 64, 64, 10);
    scene->end();
    EXPECT_EQ(whiteInCorner(), textPixels);  // the text under the next frame
    EXPECT_EQ(pixel(32, 32), 0xFF0000u);
    EXPECT_EQ(pixel(56, 56), 0x00FF00u);
}

}  // namespace
}  // namespace scene_test
