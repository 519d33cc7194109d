#pragma once
// A 64 x 64 back buffer with a scene on the OpenGL device, and helpers that
// draw quads through it and read pixels back.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "hostlayer/d3d/device_types.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/gxlight.h"
#include "runtime/platform/graphics/gxmesh.h"
#include "runtime/platform/graphics/gxscene.h"

namespace scene_test {

using host::d3d::Vertex;

class GlScene : public ::testing::Test {
protected:
    static constexpr int kSide = 64;

    void SetUp() override {
        auto front = std::shared_ptr<host::Surface>(host::Surface::create(kSide, kSide, host::PixelLayout::x8r8g8b8()));
        graphics = std::make_unique<gxGraphics>(nullptr, front, front);
        scene = graphics->createScene();
        ASSERT_NE(scene, nullptr) << "no OpenGL device";
        mesh = graphics->createMesh(64, 64, 0);
        ASSERT_NE(mesh, nullptr);
        // Orthographic: one unit per pixel, (0, 0) at the centre, y up.
        scene->setOrthoProj(0, 100, kSide, kSide);
    }

    // A rectangle over pixels [x0, x1) x [y0, y1) of the buffer at depth z,
    // wound clockwise on screen (the side that is kept by default).
    void quad(float x0, float y0, float x1, float y1, float z, uint32_t argb = 0xFFFFFFFF, float u0 = 0,
              float v0 = 0, float u1 = 1, float v1 = 1) {
        const float l = x0 - kSide / 2, r = x1 - kSide / 2, t = kSide / 2 - y0, b = kSide / 2 - y1;
        const Vertex v[4] = {{l, t, z, 0, 0, -1, argb, u0, v0, u0, v0},
                             {r, t, z, 0, 0, -1, argb, u1, v0, u1, v0},
                             {r, b, z, 0, 0, -1, argb, u1, v1, u1, v1},
                             {l, b, z, 0, 0, -1, argb, u0, v1, u0, v1}};
        const uint16_t tris[6] = {0, 1, 2, 0, 2, 3};
        draw(v, 4, tris, 2);
    }

    void draw(const Vertex* v, int count, const uint16_t* tris, int triangles) {
        mesh->lock(true);
        std::memcpy(mesh->lockedVertices(), v, sizeof(Vertex) * count);
        std::memcpy(mesh->indices(), tris, 6 * triangles);
        mesh->unlock();
        scene->render(mesh, 0, count, 0, triangles);
    }

    // Starts a frame with clear depth, clearing the colour too unless asked
    // to keep it.
    void begin(uint32_t clearRgb = 0, bool clearColour = true) {
        scene->begin(lights);
        const float rgb[3] = {((clearRgb >> 16) & 255) / 255.0f, ((clearRgb >> 8) & 255) / 255.0f,
                              (clearRgb & 255) / 255.0f};
        scene->clear(rgb, 1, 1, clearColour, true);
    }

    uint32_t pixel(int x, int y) { return graphics->getBackCanvas()->getPixel(x, y) & 0xFFFFFF; }

    // A texture canvas filled with one colour (alpha kept with the alpha flag).
    gxCanvas* solidTexture(uint32_t argb, int flags = 0, int side = 16) {
        gxCanvas* c = graphics->createCanvas(side, side, gxCanvas::kTexture | gxCanvas::kColor | flags);
        paint(c, [&](int, int) { return argb; });
        return c;
    }

    template <typename F>
    void paint(gxCanvas* c, F colourAt) {
        c->lock();
        for (int y = 0; y < c->getHeight(); ++y)
            for (int x = 0; x < c->getWidth(); ++x) c->setPixelFast(x, y, colourAt(x, y));
        c->unlock();
        c->damage({0, 0, c->getWidth(), c->getHeight()});
    }

    // A full-bright render state of one colour.
    static gxScene::RenderState bright(float r = 1, float g = 1, float b = 1) {
        gxScene::RenderState rs;
        rs.color[0] = r, rs.color[1] = g, rs.color[2] = b;
        rs.fx = gxScene::kFullBright;
        return rs;
    }

    std::unique_ptr<gxGraphics> graphics;
    gxScene* scene = nullptr;
    gxMesh* mesh = nullptr;
    std::vector<gxLight*> lights;
};

// Each channel within `tolerance` of the expected one.
inline ::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance = 2) {
    for (int shift : {16, 8, 0}) {
        const int a = (actual >> shift) & 255, e = (expected >> shift) & 255;
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "%06x is not near %06x", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace scene_test
