#pragma once
// A drawable image over a pixel surface: the front and back buffers, image
// frames, textures (cube maps too) and font glyph sheets. It keeps drawing
// state (colours, font, viewport, origin, handle), a lock count for direct
// pixel access and a modify counter. Only the graphics device makes canvases.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hostlayer/surface/surface.h"
#include "runtime/platform/graphics/gxpixelformat.h"
#include "shared/graphics2d/locked_pixels.h"
#include "shared/util/collision_mask.h"

class gxGraphics;
class gxFont;

// Left, top, right, bottom; right and bottom exclusive.
struct gxRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const gxRect&) const = default;
};

// The locked 32-bit pixels of one canvas, for the quickest pixel writes
// (WritePixelFast to the current buffer) and reads (ReadPixelFast). Empty
// (width 0) unless a canvas offered them; every lock, unlock and deleted
// canvas empties both, so the pointer is never one that a later lock may
// have moved.
struct gxFastPixels {
    uint8_t* pixels = nullptr;
    unsigned width = 0, height = 0;
    int pitch = 0;
    uint32_t storeMask = 0;

    static gxFastPixels current;
    static gxFastPixels reading;
    static void clear() { current = reading = gxFastPixels{}; }
};

class gxCanvas {
public:
    // Canvas flags: how the device makes a canvas's surface.
    enum Flags {
        kColor = 1,
        kAlpha = 2,
        kMasked = 4,
        kMipmap = 8,
        kCubeMap = 0x80,
        kUnmanaged = 0x100,
        kBestFormats = 0x200,
        kTexture = 0x10000,
        kSystemMemory = 0x20000,
        kSystemArgb = 0x40000,
    };
    // Cube faces in the order the 3D engine numbers them.
    enum CubeFace { kNegX, kPosZ, kPosX, kNegZ, kPosY, kNegY };

    gxCanvas(gxGraphics* graphics, std::shared_ptr<host::Surface> surface, int flags);
    ~gxCanvas();
    gxCanvas(const gxCanvas&) = delete;
    gxCanvas& operator=(const gxCanvas&) = delete;

    // Drawing state.
    void setFont(gxFont* f) { font_ = f; }
    gxFont* getFont() const { return font_; }
    void setMask(uint32_t argb);
    void setColor(uint32_t argb);
    void setClsColor(uint32_t argb);
    void setOrigin(int x, int y);
    void getOrigin(int* x, int* y) const;
    void setHandle(int x, int y);
    void getHandle(int* x, int* y) const;
    void setViewport(int x, int y, int w, int h);
    void getViewport(int* x, int* y, int* w, int* h) const;
    uint32_t getMask() const { return format_.toArgb(maskSurf_); }
    uint32_t getColor() const { return format_.toArgb(colorSurf_); }
    int getWidth() const { return bounds_.right; }
    int getHeight() const { return bounds_.bottom; }
    int getDepth() const { return format_.depth; }
    int getFlags() const { return flags_; }
    const gxPixelFormat& getFormat() const { return format_; }
    host::Surface* getSurface() const { return surface_; }
    const std::shared_ptr<host::Surface>& getMainSurface() const { return mainSurface_; }
    host::Surface* getTexSurface();
    void setCubeMode(int mode) { cubeMode_ = mode; }
    int getCubeMode() const { return cubeMode_; }
    void setCubeFace(int face);
    int getModify() const { return modifyCount_; }
    void setModify(int n) { modifyCount_ = n; }
    void damage(const gxRect& r);

    // Drawing; positions are offset by the origin and clipped to the viewport.
    void cls();
    void plot(int x, int y);
    void line(int x1, int y1, int x2, int y2);
    void rect(int x, int y, int w, int h, bool solid);
    void oval(int x, int y, int w, int h, bool solid);
    void text(int x, int y, const std::string& text);
    void blit(int x, int y, gxCanvas* src, int sx, int sy, int w, int h, bool solid);
    void setPixel(int x, int y, uint32_t argb);
    uint32_t getPixel(int x, int y);
    void copyPixel(int x, int y, gxCanvas* src, int sx, int sy);

    // Direct access to a locked canvas: no origin, no viewport. Positions
    // outside the surface, or a canvas that is not locked, are ignored (and
    // read as 0), so these never touch memory outside the pixels.
    // The short path of WritePixelFast: one store for the common 32-bit
    // layouts. The change is counted once, at the last unlock.
    void setPixelFast(int x, int y, uint32_t argb) {
        uint8_t* at = lockedAt(x, y);
        if (!at) return;
        if (format_.storeMask) {
            const uint32_t pixel = argb & format_.storeMask;
            std::memcpy(at, &pixel, 4);
        } else {
            format_.plot(at, argb);
        }
        writtenWhileLocked_ = true;
    }
    // Makes this canvas's pixels the fast ones while it stays locked, when
    // they are 32 bits each; counts as a write while locked.
    void offerFastPixels();
    // The same for reads, which change nothing.
    void offerReadPixels();
    uint32_t getPixelFast(int x, int y) const;
    void copyPixelFast(int x, int y, gxCanvas* src, int sx, int sy);

    // Locks nest; the pixels are mapped from the first lock to the last unlock.
    bool lock();
    void unlock();
    bool isLocked() const { return lockCount_ > 0; }
    uint8_t* getLockPixels() const { return lockPixels_; }
    int getLockPitch() const { return lockPitch_; }

    // Collision (canvas_collision.cpp). Positions are those given to a blit,
    // so the handles are subtracted. `solid` tests the bounding boxes alone;
    // otherwise one mask bit per pixel (set where the pixel is not the mask
    // colour) is built on the first test and kept current by damage.
    bool collide(int x1, int y1, gxCanvas* other, int x2, int y2, bool solid);
    bool rectCollide(int x, int y, int rx, int ry, int rw, int rh, bool solid);
    void updateBitMask(const gxRect& r);
    // The mask, built on first use.
    const CollisionMask& collisionMask();

    // A depth buffer for the 3D device to render with.
    bool attachZBuffer();
    void releaseZBuffer();
    bool hasZBuffer() const { return hasZBuffer_; }

    // Around a full-screen suspend. Memory surfaces keep their pixels, so
    // there is nothing to copy.
    void backup();
    void restore();

private:
    bool inside(int x, int y) const {
        return x >= viewport_.left && x < viewport_.right && y >= viewport_.top && y < viewport_.bottom;
    }
    uint8_t* pixelAddress(int x, int y) const { return lockPixels_ + y * lockPitch_ + x * format_.pitch; }
    // The locked pixel at (x, y); null when not locked or outside the surface.
    uint8_t* lockedAt(int x, int y) const {
        return lockedPixelAt(lockPixels_, lockPitch_, format_.pitch, bounds_.right, bounds_.bottom, x, y);
    }
    void fill(const gxRect& r, uint32_t pixel);
    void plotLocked(int x, int y, uint32_t argb);
    void buildBitMask();

    int flags_;
    int cubeMode_ = 1;
    gxGraphics* graphics_;
    std::shared_ptr<host::Surface> mainSurface_;
    host::Surface* surface_ = nullptr;
    host::Surface* cubeSurfaces_[6] = {};
    int modifyCount_ = 0;
    int lockPitch_ = 0;
    int lockCount_ = 0;
    int lockModify_ = 0;
    bool writtenWhileLocked_ = false;
    int texModify_ = 0;
    uint8_t* lockPixels_ = nullptr;
    gxRect bounds_;
    gxPixelFormat format_;
    gxFont* font_ = nullptr;
    gxRect viewport_;
    int originX_ = 0, originY_ = 0;
    int handleX_ = 0, handleY_ = 0;
    uint32_t maskSurf_ = 0;
    uint32_t colorSurf_ = 0;
    uint32_t colorArgb_ = 0;
    uint32_t clsSurf_ = 0;
    // Built on the first pixel-exact test, then kept up to date.
    CollisionMask collisionMask_;
    bool hasZBuffer_ = false;
};
