// Renders a textured, lit mesh of 10,082 triangles into a 640 x 480 buffer,
// through the scene and its OpenGL device, and through a plain OpenGL program
// making the same draws on the same Mesa. Both read the frame back into
// memory every frame. Rounds alternate the two; it prints frames per second
// of each and the ratio (scene / plain) as min, median and max over rounds.
// Two sides that do not draw the same picture are not timed at all.
//
//   scene3d_bench [frames per round, default 20] [rounds, default 5]
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/d3d/gl_context.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/gxlight.h"
#include "runtime/platform/graphics/gxmesh.h"
#include "runtime/platform/graphics/gxscene.h"

namespace {

using host::d3d::Vertex;
constexpr int kWidth = 640, kHeight = 480, kGrid = 71;  // 71 x 71 quads
constexpr int kTolerance = 4;

// A rippled sheet in front of the camera.
void buildMesh(std::vector<Vertex>& vertices, std::vector<uint16_t>& indices) {
    for (int y = 0; y <= kGrid; ++y) {
        for (int x = 0; x <= kGrid; ++x) {
            const float fx = x * 2.0f / kGrid - 1, fy = y * 2.0f / kGrid - 1;
            const float z = 3 + 0.1f * std::sin(fx * 6) * std::cos(fy * 6);
            float nx = -0.6f * std::cos(fx * 6) * std::cos(fy * 6), ny = 0.6f * std::sin(fx * 6) * std::sin(fy * 6);
            const float len = std::sqrt(nx * nx + ny * ny + 1);
            vertices.push_back({fx * 1.5f, fy * 1.1f, z, nx / len, ny / len, -1 / len, 0xFFFFFFFF,
                                x * 4.0f / kGrid, y * 4.0f / kGrid, 0, 0});
        }
    }
    for (int y = 0; y < kGrid; ++y) {
        for (int x = 0; x < kGrid; ++x) {
            const uint16_t a = y * (kGrid + 1) + x, b = a + 1, c = a + kGrid + 1, d = c + 1;
            // Clockwise on screen: kept by the default cull.
            for (uint16_t i : {c, d, b, c, b, a}) indices.push_back(i);
        }
    }
}

uint32_t checker(int x, int y) {
    return ((x / 32 + y / 32) & 1) ? 0xFFE0A040u : 0xFF4060C0u;
}

class SceneSide {
public:
    SceneSide(const std::vector<Vertex>& v, const std::vector<uint16_t>& idx) : triangles_(idx.size() / 3) {
        auto surface = std::shared_ptr<host::Surface>(host::Surface::create(kWidth, kHeight, host::PixelLayout::x8r8g8b8()));
        graphics_ = std::make_unique<gxGraphics>(nullptr, surface, surface);
        scene_ = graphics_->createScene();
        if (!scene_) return;
        mesh_ = graphics_->createMesh(static_cast<int>(v.size()), triangles_, 0);
        mesh_->lock(true);
        std::memcpy(mesh_->lockedVertices(), v.data(), v.size() * sizeof(Vertex));
        std::memcpy(mesh_->indices(), idx.data(), idx.size() * 2);
        mesh_->unlock();
        texture_ = graphics_->createCanvas(256, 256, gxCanvas::kTexture | gxCanvas::kColor | gxCanvas::kMipmap);
        texture_->lock();
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) texture_->setPixelFast(x, y, checker(x, y));
        texture_->unlock();
        texture_->damage({0, 0, 256, 256});
        gxLight* sun = scene_->createLight(1);
        const float dir[3] = {0.3f, -0.4f, 1};
        sun->setDirection(dir);
        lights_ = {sun};
        scene_->setPerspProj(1, 100, 1.5f, 1.5f * kHeight / kWidth);
        rs_.layers[0] = {texture_, nullptr, 2, 0};
    }
    bool ok() const { return scene_ != nullptr; }
    void frame() {
        const float black[3] = {0, 0, 0};
        scene_->begin(lights_);
        scene_->clear(black, 1, 1, true, true);
        scene_->setRenderState(rs_);
        scene_->render(mesh_, 0, mesh_->getMaxVertices(), 0, triangles_);
        scene_->end();
    }
    gxCanvas& picture() { return *graphics_->getBackCanvas(); }

private:
    int triangles_;
    std::unique_ptr<gxGraphics> graphics_;
    gxScene* scene_ = nullptr;
    gxMesh* mesh_ = nullptr;
    gxCanvas* texture_ = nullptr;
    std::vector<gxLight*> lights_;
    gxScene::RenderState rs_;
};

// The same frame in plain OpenGL 1.x, in a context of its own so that none of
// the device's state reaches it. Like the scene it renders rows top first
// (y turned over), so its read-back holds the same picture, checked below.
class PlainSide {
public:
    PlainSide(const std::vector<Vertex>& v, const std::vector<uint16_t>& idx)
        : vertices_(v), indices_(idx), pixels_(kWidth * kHeight) {
        ::host::DefaultFpuControl fpu;
        gl_ = host::d3d::makeGlContextCurrent();
        if (!gl_ || !makeOwnContext()) return;
        gl_->genFramebuffers(1, &fbo_);
        gl_->bindFramebuffer(GL_FRAMEBUFFER, fbo_);
        GLuint rb[2];
        gl_->genRenderbuffers(2, rb);
        gl_->bindRenderbuffer(GL_RENDERBUFFER, rb[0]);
        gl_->renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        gl_->framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[0]);
        gl_->bindRenderbuffer(GL_RENDERBUFFER, rb[1]);
        gl_->renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        gl_->framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb[1]);
        std::vector<uint32_t> tex(256 * 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) tex[y * 256 + x] = checker(x, y);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 256, 256, 0, GL_BGRA, GL_UNSIGNED_BYTE, tex.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        ok_ = true;
    }
    bool ok() const { return ok_; }
    void frame() {
        ::host::DefaultFpuControl fpu;
        if (eglGetCurrentContext() != context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
        gl_->bindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // The sheet's triangles run clockwise in OpenGL's view; turned over
        // they run counter-clockwise, the default front.
        glEnable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glScalef(1, -1, 1);  // row 0 at the top
        glFrustum(-0.75, 0.75, -0.5625, 0.5625, 1, 100);
        glScalef(1, 1, -1);  // left-handed, z forward
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat towards[4] = {-0.3f, 0.4f, -1, 0}, white[4] = {1, 1, 1, 1};
        const GLfloat grey[4] = {127 / 255.0f, 127 / 255.0f, 127 / 255.0f, 1};
        glLightfv(GL_LIGHT0, GL_POSITION, towards);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, grey);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white);
        glEnable(GL_NORMALIZE);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        const int stride = sizeof(Vertex);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, &vertices_[0].x);
        glNormalPointer(GL_FLOAT, stride, &vertices_[0].nx);
        glTexCoordPointer(2, GL_FLOAT, stride, &vertices_[0].u0);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT, indices_.data());
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels_.data());
    }
    const std::vector<uint32_t>& pixels() const { return pixels_; }

private:
    bool makeOwnContext() {
        display_ = eglGetCurrentDisplay();
        if (display_ == EGL_NO_DISPLAY) return false;
        context_ = eglCreateContext(display_, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
        return context_ != EGL_NO_CONTEXT && eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    }

    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    std::vector<uint32_t> pixels_;
    const host::d3d::GlFunctions* gl_ = nullptr;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    GLuint fbo_ = 0, texture_ = 0;
    bool ok_ = false;
};

// The largest difference of any channel between the two pictures, and how
// many pixels are not black: a side that draws nothing is no anchor.
struct Comparison {
    int maxDifference = 0;
    int litPixels = 0;
};

Comparison compare(gxCanvas& canvas, const std::vector<uint32_t>& pixels) {
    Comparison c;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t a = canvas.getPixel(x, y), b = pixels[y * kWidth + x];
            if (b & 0xFFFFFF) ++c.litPixels;
            for (int shift = 0; shift < 24; shift += 8)
                c.maxDifference = std::max(c.maxDifference, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
        }
    }
    return c;
}

template <typename Side>
double framesPerSecond(Side& side, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) side.frame();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return frames / s;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    buildMesh(vertices, indices);
    SceneSide scene(vertices, indices);
    PlainSide plain(vertices, indices);
    if (!scene.ok() || !plain.ok()) {
        std::fprintf(stderr, "no OpenGL device\n");
        return 1;
    }
    std::printf("%zu triangles at %d x %d\n", indices.size() / 3, kWidth, kHeight);
    framesPerSecond(scene, 3);
    framesPerSecond(plain, 3);
    // Both sides must draw the same picture (up to mipmap rounding), or the
    // ratio means nothing.
    const Comparison same = compare(scene.picture(), plain.pixels());
    std::printf("pixels lit %d of %d, largest channel difference %d\n", same.litPixels, kWidth * kHeight,
                same.maxDifference);
    if (same.maxDifference > kTolerance || same.litPixels < kWidth * kHeight / 4) {
        std::fprintf(stderr, "the two sides do not draw the same picture\n");
        return 1;
    }
    std::vector<double> ratios, ours, theirs;
    for (int r = 0; r < rounds; ++r) {
        const double a = framesPerSecond(scene, frames), b = framesPerSecond(plain, frames);
        ours.push_back(a);
        theirs.push_back(b);
        ratios.push_back(a / b);
        std::printf("round %d: scene %.1f fps, plain GL %.1f fps, ratio %.2f\n", r + 1, a, b, a / b);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("ratio min %.2f median %.2f max %.2f\n", ratios.front(), ratios[ratios.size() / 2], ratios.back());
    return 0;
}
