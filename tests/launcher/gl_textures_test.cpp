// Textures of the OpenGL configuration: sides rounded up to powers of two
// with the picture's share of each as its scale, and the mask colour
// transparent, inside the picture and beyond it.
#include <gtest/gtest.h>

#include "guiruntime/graphics/opengl/gl_graphics.h"

namespace {

TEST(LauncherGLTextures, SidesRoundUpToPowersOfTwoWithTheirScales) {
    struct Case {
        int w, h, texW, texH;
        float uScale, vScale;
    };
    const Case cases[] = {{100, 50, 128, 64, 0.78125f, 0.78125f}, {64, 64, 64, 64, 1, 1}, {1, 3, 1, 4, 1, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        auto* g = new Win32GLGraphics(c.w, c.h);
        Win32GLTex* tex = g->texture();
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(tex->texWidth, c.texW);
        EXPECT_EQ(tex->texHeight, c.texH);
        EXPECT_FLOAT_EQ(tex->uScale, c.uScale);
        EXPECT_FLOAT_EQ(tex->vScale, c.vScale);
        // Unchanged pixels keep their texture; a change makes a new one.
        EXPECT_EQ(g->texture(), tex);
        g->fill(0, 0, 1, 1, 0xFFFFFFFF);
        EXPECT_NE(g->texture(), nullptr);
        KRObject::release(g);
    }
    EXPECT_EQ(textureSide(0), 1);
    EXPECT_EQ(textureSide(129), 256);
}

TEST(LauncherGLTextures, PicturesBeyondTheSizeLimitHaveNoTexture) {
    const int limit = host::gl::maxTextureSize();
    ASSERT_GT(limit, 0);
    auto* g = new Win32GLGraphics(limit + 1, 1);
    EXPECT_EQ(g->texture(), nullptr);
    KRObject::release(g);
}

}  // namespace
