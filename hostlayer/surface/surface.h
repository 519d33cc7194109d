#pragma once
// Pixel surfaces in memory: the drawing targets of canvases, images, textures
// and the screen. A surface owns its pixels, or views memory it was given.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "hostlayer/surface/pixel_layout.h"
#include "hostlayer/surface/zeroed_bytes.h"

namespace host {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const Rect&) const = default;
};

struct LockedPixels {
    uint8_t* pixels = nullptr;
    int pitch = 0;  // bytes per row
};

class Surface {
public:
    // A zeroed surface; null when the size or layout is unusable.
    static std::unique_ptr<Surface> create(int width, int height, const PixelLayout& layout);
    // A surface over memory owned by someone else, rows `pitch` bytes apart.
    static std::unique_ptr<Surface> view(uint8_t* pixels, int width, int height, int pitch,
                                         const PixelLayout& layout);

    int width() const { return width_; }
    int height() const { return height_; }
    int pitch() const { return pitch_; }
    const PixelLayout& layout() const { return layout_; }
    const PixelCodec& codec() const { return codec_; }
    Rect bounds() const { return {0, 0, width_, height_}; }

    // Locks nest; the pixels stay where they are while locked.
    LockedPixels lock();
    void unlock();
    int lockCount() const { return locks_; }

    uint8_t* row(int y) { return pixels_ + static_cast<ptrdiff_t>(y) * pitch_; }
    const uint8_t* row(int y) const { return pixels_ + static_cast<ptrdiff_t>(y) * pitch_; }

    // Fills a rectangle with a raw pixel value; false when it leaves the surface.
    bool fill(const Rect& r, uint32_t pixel);

    // Copies src's rectangle into this surface's rectangle, stretching by
    // nearest pixel when the sizes differ and converting between layouts.
    // With a colour key, source pixels of that raw value are skipped. The
    // same surface may be source and destination, overlapping or not.
    // False when a rectangle leaves its surface.
    bool blit(const Rect& dst, const Surface& src, const Rect& srcRect,
              std::optional<uint32_t> colorKey = std::nullopt);

    // Moves the pixels of a view into memory of the surface's own, so that
    // the viewed memory may go; false while the surface is locked.
    bool ownPixels();
    // The reverse: copies the pixels into memory owned by someone else, rows
    // `pitch` bytes apart, and views that memory from now on; false while
    // the surface is locked or when the rows do not fit.
    bool moveTo(uint8_t* pixels, int pitch);

    // Exchanges the pixels of two surfaces of one size and layout: a page flip.
    bool swapPixels(Surface& other);

    // Memory surfaces are never lost; kept for callers that ask.
    bool isLost() const { return false; }

    // Mip levels of a texture: each sub-level halves the sides (down to 1)
    // until a 1 x 1 level. The chain belongs to the surface.
    bool createMipChain();
    Surface* mipSubLevel() const { return subLevel_.get(); }

    // Cube maps: this surface is the +X face; the other five faces have the
    // same size, layout and mip chain, and belong to it.
    enum CubeFace { kPositiveX, kNegativeX, kPositiveY, kNegativeY, kPositiveZ, kNegativeZ };
    bool createCubeFaces();
    Surface* cubeFace(CubeFace face);

private:
    Surface(int width, int height, int pitch, const PixelLayout& layout);

    int width_, height_, pitch_;
    PixelLayout layout_;
    PixelCodec codec_;
    ZeroedBytes storage_;
    uint8_t* pixels_ = nullptr;
    int locks_ = 0;
    std::unique_ptr<Surface> subLevel_;
    std::array<std::unique_ptr<Surface>, 5> otherFaces_;  // -X, +Y, -Y, +Z, -Z
};

// Row operations on raw pixel memory of one layout, `w` x `h` pixels of
// `bytesPerPixel` bytes, rows `pitch` bytes apart: the work under surface
// fills and blits, for graphics that keep pixels of their own.
void fillRows(uint8_t* at, int pitch, int w, int h, int bytesPerPixel, uint32_t pixel);
// Copies as memmove does: overlapping rows come out as the source was.
void copyRows(uint8_t* to, int toPitch, const uint8_t* from, int fromPitch, int w, int h, int bytesPerPixel);
// Skips the source pixels whose bits under `keyBits` equal `key`; source
// and destination do not overlap.
void copyKeyedRows(uint8_t* to, int toPitch, const uint8_t* from, int fromPitch, int w, int h, int bytesPerPixel,
                   uint32_t key, uint32_t keyBits);

// The surface's picture as rows of 0x..RRGGBB pixels (the top byte is not
// looked at): its own memory when its pixels are 32-bit RGB already, else
// converted into `scratch`. Null for an empty surface.
const uint32_t* rgbPicture(const Surface& surface, std::vector<uint32_t>& scratch, int* pitch);

// Gamma ramps of a display: each entry scales one channel value, 0..65535.
struct GammaRamp {
    uint16_t red[256], green[256], blue[256];
    static GammaRamp identity();
    bool isIdentity() const;
};

}  // namespace host
