/*
 * Makes and owns the drawing objects of one graphics mode and presents its buffers. Canvases,
 * meshes, scenes and movies are entered in sets when made, and freeing one deletes it only if it
 * could be erased from its set, so a pointer already freed is ignored. The front and back canvases
 * stay outside the sets and live as long as the device. When both draw on one surface the mode
 * counts as windowed, which decides how flipping, gamma, backup and restore work.
 */
#include "runtime/platform/graphics/gxgraphics.h"

#include <algorithm>
#include <cstdint>

#include "hostlayer/base/memory_info.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxfont.h"
#include "runtime/platform/graphics/gxmesh.h"
#include "runtime/platform/graphics/gxmovie.h"
#include "runtime/platform/graphics/gxscene.h"
#include "runtime/platform/graphics/gxsurfaces.h"

gxGraphics::gxGraphics(GraphicsDisplay* display, std::shared_ptr<host::Surface> front, std::shared_ptr<host::Surface> back)
    : display_(display), displayLayout_(front->layout()) {
    // Compared before the moves below, which leave both pointers empty.
    const bool shared = front == back;
    frontCanvas_ = new gxCanvas(this, std::move(front), 0);
    backCanvas_ = new gxCanvas(this, std::move(back), 0);
    frontCanvas_->cls();
    backCanvas_->cls();
    defaultFont_ = new gxFont(this, "courier", 12, 0);
    fonts_.insert(defaultFont_);
    frontCanvas_->setFont(defaultFont_);
    backCanvas_->setFont(defaultFont_);
    // Only a full-screen mode owns the display's gamma.
    hasGammaControl_ = !shared;
}

// Movies and fonts give their canvases back through freeCanvas, so they go while the canvas set is
// still filled. Releasing a scene needs the back canvas, which is therefore deleted after the
// scenes.
gxGraphics::~gxGraphics() {
    movies_.freeAll();
    scenes_.freeAll([this](gxScene* scene) { releaseScene(scene); });
    fonts_.freeAll();
    canvases_.freeAll();
    delete backCanvas_;
    delete frontCanvas_;
}

int gxGraphics::getWidth() const {
    return frontCanvas_->getWidth();
}

int gxGraphics::getHeight() const {
    return frontCanvas_->getHeight();
}

int gxGraphics::getDepth() const {
    return frontCanvas_->getDepth();
}

bool gxGraphics::isWindowed() const {
    return frontCanvas_->getMainSurface() == backCanvas_->getMainSurface();
}

// On a 16-bit display, variant 0 gives kColorWithAlphaTexture one alpha bit and five bits per
// colour, while the alpha kinds get four bits for each channel. Variant 1, or a deeper display,
// gives 32-bit layouts throughout.
host::PixelLayout gxGraphics::textureLayout(TextureKind kind, int variant) const {
    const bool small = variant == 0 && displayLayout_.depth <= 16;
    switch (kind) {
    case kColorTexture:
        return small ? host::PixelLayout::r5g6b5() : host::PixelLayout::x8r8g8b8();
    case kColorWithAlphaTexture:
        return small ? host::PixelLayout::a1r5g5b5() : host::PixelLayout::a8r8g8b8();
    case kAlphaTexture:
    case kAlphaColorTexture:
    default:
        return small ? host::PixelLayout::a4r4g4b4() : host::PixelLayout::a8r8g8b8();
    }
}

gxCanvas* gxGraphics::createCanvas(int width, int height, int flags) {
    std::shared_ptr<host::Surface> surface = makeSurface(width, height, flags, *this);
    if (!surface) return nullptr;
    gxCanvas* canvas = new gxCanvas(this, std::move(surface), flags);
    canvases_.insert(canvas);
    return canvas;
}

gxCanvas* gxGraphics::loadCanvas(const std::string& file, int flags) {
    std::shared_ptr<host::Surface> surface = loadSurface(file, flags, *this);
    if (!surface) return nullptr;
    gxCanvas* canvas = new gxCanvas(this, std::move(surface), flags);
    canvases_.insert(canvas);
    return canvas;
}

bool gxGraphics::verifyCanvas(gxCanvas* canvas) const {
    return canvas && (canvases_.contains(canvas) || canvas == frontCanvas_ || canvas == backCanvas_);
}

// The handle is the canvas's address as a number. It is looked up among the living canvases before
// it is handed out, so a stale handle gives null.
gxCanvas* gxGraphics::findCanvas(uint32_t handle) const {
    gxCanvas* canvas = reinterpret_cast<gxCanvas*>(static_cast<uintptr_t>(handle));
    return verifyCanvas(canvas) ? canvas : nullptr;
}

void gxGraphics::freeCanvas(gxCanvas* canvas) {
    if (canvases_.erase(canvas)) delete canvas;
}

void gxGraphics::copy(gxCanvas* dest, int dx, int dy, int dw, int dh, gxCanvas* src, int sx, int sy, int sw,
                      int sh) {
    stretchSurface(*dest->getSurface(), dx, dy, dw, dh, *src->getSurface(), sx, sy, sw, sh);
    // The stretch writes to the surface behind the canvas's back, so the canvas has to be told
    // which pixels changed. With dx 10 and dw 20 the damaged columns are 10 to 29.
    dest->damage({dx, dy, dx + dw, dy + dh});
}

// The depth buffer is attached before the device is made over the same surface, and is taken off
// again if that fails, so a later call can start afresh.
gxScene* gxGraphics::createScene() {
    if (!scenes_.empty()) return nullptr;
    if (!backCanvas_->attachZBuffer()) return nullptr;
    device3d_ = host::d3d::makeDevice(backCanvas_->getMainSurface());
    if (!device3d_) {
        backCanvas_->releaseZBuffer();
        return nullptr;
    }
    gxScene* scene = new gxScene(this, device3d_.get(), backCanvas_);
    scenes_.insert(scene);
    return scene;
}

void gxGraphics::freeScene(gxScene* scene) {
    if (scenes_.erase(scene)) releaseScene(scene);
}

// The scene holds a plain pointer to the device, so the device is destroyed only after the scene.
// The caller must already have taken the scene out of the set.
void gxGraphics::releaseScene(gxScene* scene) {
    meshes_.freeAll();
    backCanvas_->releaseZBuffer();
    delete scene;
    device3d_.reset();
}

// Needs a scene, since the device exists only with one. At the limit of 4,194,304 each, the
// vertices take 176 MiB and the indices 24 MiB. The flags are ignored.
gxMesh* gxGraphics::createMesh(int maxVertices, int maxTriangles, int) {
    // Sizes that fit in memory alone.
    if (!device3d_ || maxVertices < 0 || maxVertices > (1 << 22) || maxTriangles < 0 || maxTriangles > (1 << 22))
        return nullptr;
    gxMesh* mesh = new gxMesh(this, maxVertices, maxTriangles);
    meshes_.insert(mesh);
    return mesh;
}

void gxGraphics::freeMesh(gxMesh* mesh) {
    if (meshes_.erase(mesh)) delete mesh;
}

void gxGraphics::flip(bool vwait) {
    if (display_) {
        display_->flip(vwait);
    } else {
        flipBuffers();
    }
}

// In a window the pixels are already shared, so only the modify count is carried over. On a full
// screen the swap is dropped, not postponed, while either canvas is locked, because a lock holder
// still has a pointer to the pixels.
void gxGraphics::flipBuffers() {
    if (isWindowed()) {
        frontCanvas_->setModify(backCanvas_->getModify());
    } else if (!frontCanvas_->isLocked() && !backCanvas_->isLocked()) {
        frontCanvas_->getSurface()->swapPixels(*backCanvas_->getSurface());
    }
}

void gxGraphics::vwait() {
    if (display_) display_->vwait();
}

int gxGraphics::getScanLine() const {
    return display_ ? display_->scanLine(getHeight()) : 0;
}

int gxGraphics::getTotalVidmem() const {
    return host::videoMemoryFigure(host::systemMemory().totalBytes);
}

int gxGraphics::getAvailVidmem() const {
    return host::videoMemoryFigure(host::systemMemory().availableBytes);
}

// Scales levels of 0 to 255 to 16 bits: 255 becomes 65535 and 128 becomes 32896. Fractions are cut
// off, so 0.5 is stored as 128 and reads back as about 0.498. Indices wrap at 256.
void gxGraphics::setGamma(int r, int g, int b, float dr, float dg, float db) {
    gammaRamp_.red[r & 255] = static_cast<uint16_t>(static_cast<int>(dr * 257.0f));
    gammaRamp_.green[g & 255] = static_cast<uint16_t>(static_cast<int>(dg * 257.0f));
    gammaRamp_.blue[b & 255] = static_cast<uint16_t>(static_cast<int>(db * 257.0f));
}

void gxGraphics::getGamma(int r, int g, int b, float* dr, float* dg, float* db) const {
    const float scale = 1.0f / 257.0f;
    *dr = gammaRamp_.red[r & 255] * scale;
    *dg = gammaRamp_.green[g & 255] * scale;
    *db = gammaRamp_.blue[b & 255] * scale;
}

void gxGraphics::updateGamma(bool) {
    // Calibration is the display's business; the ramp is handed over as it is.
    if (!hasGammaControl_) return;
    // A copy, so that later setGamma calls stay unseen until the next update.
    appliedRamp_ = gammaRamp_;
    gammaApplied_ = true;
    // The display shows the new ramp at once, not only from the next flip.
    if (display_) display_->paint();
}

// In a window the front canvas stands for the shared surface, so the back one is passed over.
// Meshes only give up their lock here, which is why restore has nothing to do for them.
void gxGraphics::backup() {
    for (gxCanvas* c : canvases_) c->backup();
    for (gxMesh* m : meshes_) m->backup();
    if (!isWindowed()) backCanvas_->backup();
    frontCanvas_->backup();
}

void gxGraphics::restore() {
    frontCanvas_->restore();
    if (!isWindowed()) backCanvas_->restore();
    for (gxCanvas* c : canvases_) c->restore();
}
