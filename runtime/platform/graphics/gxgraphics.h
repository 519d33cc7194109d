#pragma once
// The graphics device of the open graphics mode: the maker and owner of every
// canvas, font, movie, scene and device mesh, with the front and back canvases
// and the gamma ramps. Whoever opens a mode builds it over the front and back
// surfaces of that mode (the same surface for both in a window).
#include <cstdint>
#include <memory>
#include <string>

#include "hostlayer/d3d/device.h"
#include "hostlayer/surface/pixel_layout.h"
#include "hostlayer/surface/surface.h"
#include "runtime/platform/graphics/graphics_display.h"
#include "shared/handles/handle_registry.h"

class gxCanvas;
class gxFont;
class gxMovie;
class gxScene;
class gxMesh;

class gxGraphics {
public:
    // Kinds of texture layouts (the canvas flags choose one).
    enum TextureKind { kColorTexture, kAlphaTexture, kAlphaColorTexture, kColorWithAlphaTexture };

    gxGraphics(GraphicsDisplay* display, std::shared_ptr<host::Surface> front, std::shared_ptr<host::Surface> back);
    ~gxGraphics();
    gxGraphics(const gxGraphics&) = delete;
    gxGraphics& operator=(const gxGraphics&) = delete;

    // The window that shows the device; null for a device in memory alone.
    GraphicsDisplay* getDisplay() const { return display_; }
    gxCanvas* getFrontCanvas() const { return frontCanvas_; }
    gxCanvas* getBackCanvas() const { return backCanvas_; }
    gxFont* getDefaultFont() const { return defaultFont_; }
    int getWidth() const;
    int getHeight() const;
    int getDepth() const;
    // The front and back canvases draw on one surface (a windowed mode).
    bool isWindowed() const;

    // Layout of the screen, and the layouts textures are made in: variant 0
    // stays within the screen depth, variant 1 is the best up to 32 bits.
    host::PixelLayout displayLayout() const { return displayLayout_; }
    host::PixelLayout textureLayout(TextureKind kind, int variant) const;

    // Canvases. Free operations ignore anything the device did not make.
    gxCanvas* createCanvas(int width, int height, int flags);
    gxCanvas* loadCanvas(const std::string& file, int flags);
    bool verifyCanvas(gxCanvas* canvas) const;
    // The canvas a buffer handle names (the front and back canvases too), or null.
    gxCanvas* findCanvas(uint32_t handle) const;
    void freeCanvas(gxCanvas* canvas);
    void copy(gxCanvas* dest, int dx, int dy, int dw, int dh, gxCanvas* src, int sx, int sy, int sw, int sh);

    // Fonts (font_loader.cpp): a face name or a font file (a name with a
    // "."); an unknown face gets a substitute. The default font is never freed.
    gxFont* loadFont(const std::string& name, int height, int flags);
    // The font's glyph sheet rendered now, outside the set of fonts; null
    // when no face opens.
    gxFont* renderFont(const std::string& name, int height, int flags);
    bool verifyFont(gxFont* font) const;
    const HandleRegistry<gxFont>& fonts() const { return fonts_; }
    void freeFont(gxFont* font);
    // Movies (gxmovie.cpp): null when the file is no movie that plays here.
    // Close ignores anything the device did not open.
    gxMovie* openMovie(const std::string& file);
    const HandleRegistry<gxMovie>& movies() const { return movies_; }
    void closeMovie(gxMovie* movie);

    // The scene renders into the back canvas through the 3D device; there is
    // at most one. Freeing it frees every device mesh as well.
    gxScene* createScene();
    void freeScene(gxScene* scene);
    gxMesh* createMesh(int maxVertices, int maxTriangles, int flags);
    void freeMesh(gxMesh* mesh);
    bool verifyMesh(gxMesh* mesh) const { return meshes_.contains(mesh); }
    // The 3D device of the scene; null without one.
    host::d3d::Device* device3D() const { return device3d_.get(); }

    // Display.
    // Presents the back canvas through the display (in memory alone without one).
    void flip(bool vwait);
    // The flip in memory: a full screen exchanges the front and back pixels,
    // a window marks the front as changed as far as the back.
    void flipBuffers();
    void vwait();
    int getScanLine() const;
    int getTotalVidmem() const;
    int getAvailVidmem() const;

    // Gamma ramps: stored here, applied by the presentation of a full-screen
    // mode after updateGamma.
    void setGamma(int r, int g, int b, float dr, float dg, float db);
    void getGamma(int r, int g, int b, float* dr, float* dg, float* db) const;
    void updateGamma(bool calibrate);
    const host::GammaRamp& gammaRamp() const { return gammaRamp_; }
    // The ramp the display should show: null in a window, which has no gamma.
    const host::GammaRamp* appliedGamma() const { return hasGammaControl_ && gammaApplied_ ? &appliedRamp_ : nullptr; }

    // Around a full-screen suspend and resume.
    void backup();
    void restore();

private:
    // Frees a scene that has left the set, with every device mesh.
    void releaseScene(gxScene* scene);

    GraphicsDisplay* display_;
    host::PixelLayout displayLayout_;
    gxCanvas* frontCanvas_ = nullptr;
    gxCanvas* backCanvas_ = nullptr;
    gxFont* defaultFont_ = nullptr;
    HandleRegistry<gxCanvas> canvases_;  // besides the front and back canvases
    HandleRegistry<gxFont> fonts_;
    HandleRegistry<gxMesh> meshes_;
    HandleRegistry<gxScene> scenes_;
    std::unique_ptr<host::d3d::Device> device3d_;
    HandleRegistry<gxMovie> movies_;
    host::GammaRamp gammaRamp_ = host::GammaRamp::identity();
    host::GammaRamp appliedRamp_ = host::GammaRamp::identity();
    bool hasGammaControl_ = false;
    bool gammaApplied_ = false;
};
