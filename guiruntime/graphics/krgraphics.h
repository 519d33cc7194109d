#pragma once
// The drawable pixel surfaces of Launcher: screens, canvases, image frames
// and buffers all draw into a KRGraphics. The default operations are written
// once against the class's own lock and unlock; drivers replace some of them.
#include <cstdint>
#include <functional>
#include <memory>

#include "guiruntime/object/krresource.h"
#include "hostlayer/surface/surface.h"

// Pixel-format codes: 1 R5G6B5, 2 X1R5G5B5, 3 R8G8B8, 4 X8R8G8B8, 5 and 6
// reserved 16-bit codes without a layout, 7 A8R8G8B8.
int32_t formatBytes(int32_t format);
// False for the codes without a layout, whose pixels are never stored.
bool formatHasLayout(int32_t format);
// An 0xAARRGGBB colour in a format's raw form (0xFFFF00FF for a format
// without a layout), and a raw pixel back to ARGB.
uint32_t argbToFormat(int32_t format, uint32_t argb);
uint32_t formatToArgb(int32_t format, uint32_t pixel);
// Stores a colour at a pixel's address (nothing for a format without a
// layout), and reads one back as ARGB.
void storeArgb(uint8_t* at, int32_t format, uint32_t argb);
uint32_t loadArgb(const uint8_t* at, int32_t format);
// The mask key: a mask colour as the format stores it, expanded back, low 24
// bits (a 16-bit format compares against the quantised colour).
uint32_t maskKey(int32_t format, uint32_t mask);

class KRGraphics : public KRResource {
public:
    KRGraphics(int32_t w, int32_t h) : width(w), height(h) {}

    virtual KRGraphics* createCompatible(int32_t w, int32_t h);
    virtual void setMask(uint32_t argb) { mask = argb; }
    virtual void fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb);
    virtual void readPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* dst, int32_t dstPitch);
    virtual void writePixels(int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t* src, int32_t srcPitch);
    // Copies src's w x h rectangle at (sx, sy) to (dx, dy); flags bit 0: the
    // source's mask colour is transparent. Callers clip.
    virtual void blit(int32_t dx, int32_t dy, int32_t w, int32_t h, KRGraphics* src, int32_t sx, int32_t sy,
                      int32_t flags);
    // Locks nest; every lock is matched by an unlock.
    virtual void lock(uint8_t** pixels, int32_t* pitch, int32_t* format) = 0;
    virtual void unlock() = 0;

    // The software copy that every graphics can fall back to.
    void softwareBlit(int32_t dx, int32_t dy, int32_t w, int32_t h, KRGraphics* src, int32_t sx, int32_t sy,
                      int32_t flags);
    // Narrows a copy of src's w x h rectangle at (sx, sy) to (dx, dy) to what
    // lies inside both graphics; false when nothing is left to copy.
    bool clipCopy(int32_t& dx, int32_t& dy, int32_t& w, int32_t& h, const KRGraphics& src, int32_t& sx,
                  int32_t& sy) const;

    int32_t width;
    int32_t height;
    uint32_t mask = 0;
};

// Hands the graphics' picture, in its own layout, to `show` while the
// graphics is locked; nothing for a format without a layout.
void showPicture(KRGraphics* g, const std::function<void(const host::Surface& picture)>& show);
// Rows of 32-bit 0x..RRGGBB pixels, `pitch` bytes apart, as a picture to
// present; null when the sizes are unusable.
std::unique_ptr<host::Surface> rgbRowsView(const uint32_t* rows, int32_t w, int32_t h, int32_t pitch);

// A graphics in ordinary memory.
class KRPixmap final : public KRGraphics {
public:
    KRPixmap(int32_t w, int32_t h, int32_t format, int32_t alignment = 4);
    ~KRPixmap() override;

    // The pixmap, or null when its size is unusable or its memory cannot be
    // had (a pixmap is never left without pixels).
    static KRPixmap* create(int32_t w, int32_t h, int32_t format, int32_t alignment = 4);

    KRGraphics* createCompatible(int32_t w, int32_t h) override;
    void lock(uint8_t** pixels, int32_t* pitch, int32_t* format) override;
    void unlock() override {}

    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t format;
    int32_t alignment;
};

// The largest pixel buffer a graphics may take: sizes are computed in 64
// bits and refused beyond it.
constexpr int64_t kMaxGraphicsBytes = int64_t{1} << 30;
// Bytes per row of a w-pixel row, or -1 when the size is unusable.
int64_t rowPitch(int32_t w, int32_t h, int32_t format, int32_t alignment);

// Pixmap utilities of the image commands.
KRPixmap* loadPixmap(const char* fileName);
void flipPixmapRows(KRGraphics* g);
// m maps (x, y) to (m[0]x + m[1]y, m[2]x + m[3]y); the handle moves with the
// picture. Null when the result would be unusable.
KRGraphics* transformPixmap(KRGraphics* src, const float m[4], bool filter, uint32_t background, int32_t* handleX,
                            int32_t* handleY);
KRPixmap* maskToAlpha(KRGraphics* src);

// Holds a graphics locked for one scope.
class GraphicsLock {
public:
    explicit GraphicsLock(KRGraphics* g) : g_(g) { g_->lock(&pixels, &pitch, &format); }
    ~GraphicsLock() { g_->unlock(); }
    uint8_t* at(int32_t x, int32_t y) const { return pixels + static_cast<intptr_t>(y) * pitch + x * formatBytes(format); }
    uint8_t* pixels;
    int32_t pitch;
    int32_t format;

    GraphicsLock(const GraphicsLock&) = delete;
    GraphicsLock& operator=(const GraphicsLock&) = delete;

private:
    KRGraphics* g_;
};
