/*
 * Converts, fills and copies pixels of several formats in memory, and provides a graphics that
 * lives in plain memory. The drawing methods take a GraphicsLock for the pixel pointer, pitch and
 * format, then work on the bytes through the layout of that format. ARGB words are the common form
 * between formats. blit hands over to softwareBlit, which clips and then chooses between row
 * copies and a pixel loop. fill, readPixels and writePixels do not clip, so their rectangles must
 * already lie inside the graphics.
 */
#include "guiruntime/graphics/krgraphics.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "hostlayer/surface/pixel_layout.h"
#include "hostlayer/surface/surface.h"

namespace {

// Given in place of a pixel or colour when a format has no layout.
constexpr uint32_t kNoLayout = 0xFFFF00FF;

const host::PixelLayout* layoutOf(int32_t format) {
    static const host::PixelLayout layouts[] = {
        host::PixelLayout::r5g6b5(), host::PixelLayout::x1r5g5b5(), host::PixelLayout::r8g8b8(),
        host::PixelLayout::x8r8g8b8(), host::PixelLayout::a8r8g8b8()};
    // Formats 5 and 6 have a size in formatBytes but no layout, so loading from them gives
    // kNoLayout and storing does nothing.
    switch (format) {
    case 1: return &layouts[0];
    case 2: return &layouts[1];
    case 3: return &layouts[2];
    case 4: return &layouts[3];
    case 7: return &layouts[4];
    default: return nullptr;
    }
}

// The bits of a raw pixel that hold its colour.
uint32_t maskKeyBits(int32_t format) {
    // The layout is not tested, so the format must have one; softwareBlit checks that before
    // calling.
    const host::PixelLayout* layout = layoutOf(format);
    return layout->rmask | layout->gmask | layout->bmask;
}

}  // namespace

int32_t formatBytes(int32_t format) {
    static const int32_t bytes[] = {0, 2, 2, 3, 4, 2, 2, 4};
    return format >= 1 && format <= 7 ? bytes[format] : 0;
}

bool formatHasLayout(int32_t format) {
    return layoutOf(format) != nullptr;
}

uint32_t argbToFormat(int32_t format, uint32_t argb) {
    if (format == 4) return argb;  // the word as it is, alpha included
    const host::PixelLayout* layout = layoutOf(format);
    return layout ? host::argbToPixel(*layout, argb) : kNoLayout;
}

uint32_t formatToArgb(int32_t format, uint32_t pixel) {
    const host::PixelLayout* layout = layoutOf(format);
    return layout ? host::pixelToArgb(*layout, pixel) : kNoLayout;
}

void storeArgb(uint8_t* at, int32_t format, uint32_t argb) {
    if (!layoutOf(format)) return;
    host::storePixel(at, formatBytes(format), argbToFormat(format, argb));
}

uint32_t loadArgb(const uint8_t* at, int32_t format) {
    if (!layoutOf(format)) return kNoLayout;
    return formatToArgb(format, host::loadPixel(at, formatBytes(format)));
}

uint32_t maskKey(int32_t format, uint32_t mask) {
    // The mask goes into the format and back because stored pixels lose precision: 5 bits of red
    // hold 32 levels, not 256. Without the round trip a pixel written in the mask colour might not
    // match it when read. Alpha is dropped.
    return formatToArgb(format, argbToFormat(format, mask)) & 0xFFFFFF;
}

int64_t rowPitch(int32_t w, int32_t h, int32_t format, int32_t alignment) {
    if (w < 0 || h < 0 || alignment <= 0) return -1;
    const int64_t rowBytes = int64_t{w} * formatBytes(format);
    // Rounds up to the alignment: 3 pixels of format 3 take 9 bytes, and with alignment 4 the
    // pitch is 12.
    const int64_t pitch = (rowBytes + alignment - 1) / alignment * alignment;
    if (pitch * h > kMaxGraphicsBytes || pitch > INT32_MAX) return -1;
    return pitch;
}

KRGraphics* KRGraphics::createCompatible(int32_t w, int32_t h) {
    // Whatever the format of this graphics, the result is a 32-bit pixmap; KRPixmap overrides this
    // to keep its own format and alignment.
    return KRPixmap::create(w, h, 4, 4);
}

void KRGraphics::fill(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t argb) {
    GraphicsLock l(this);
    if (!layoutOf(l.format)) return;
    host::fillRows(l.at(x, y), l.pitch, w, h, formatBytes(l.format), argbToFormat(l.format, argb));
}

void KRGraphics::readPixels(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* dst, int32_t dstPitch) {
    GraphicsLock l(this);
    const int32_t bpp = formatBytes(l.format);
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* p = l.at(x, y + r);
        // The pitch counts bytes, not pixels, so the row is found through a byte pointer.
        auto* out = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + intptr_t{r} * dstPitch);
        for (int32_t c = 0; c < w; ++c, p += bpp) out[c] = loadArgb(p, l.format);
    }
}

void KRGraphics::writePixels(int32_t x, int32_t y, int32_t w, int32_t h, const uint32_t* src, int32_t srcPitch) {
    GraphicsLock l(this);
    const int32_t bpp = formatBytes(l.format);
    for (int32_t r = 0; r < h; ++r) {
        uint8_t* p = l.at(x, y + r);
        auto* in = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(src) + intptr_t{r} * srcPitch);
        for (int32_t c = 0; c < w; ++c, p += bpp) storeArgb(p, l.format, in[c]);
    }
}

void KRGraphics::blit(int32_t dx, int32_t dy, int32_t w, int32_t h, KRGraphics* src, int32_t sx, int32_t sy,
                      int32_t flags) {
    softwareBlit(dx, dy, w, h, src, sx, sy, flags);
}

bool KRGraphics::clipCopy(int32_t& dx, int32_t& dy, int32_t& w, int32_t& h, const KRGraphics& src, int32_t& sx,
                          int32_t& sy) const {
    // A negative start moves the other side along: sx -5, dx 10 and w 20 become sx 0, dx 15 and w
    // 15. The starts are settled first because the cuts at the right and bottom depend on them.
    // False means nothing is left to copy.
    if (sx < 0) dx -= sx, w += sx, sx = 0;
    if (sy < 0) dy -= sy, h += sy, sy = 0;
    if (dx < 0) sx -= dx, w += dx, dx = 0;
    if (dy < 0) sy -= dy, h += dy, dy = 0;
    if (int64_t{sx} + w > src.width) w = src.width - sx;
    if (int64_t{sy} + h > src.height) h = src.height - sy;
    if (int64_t{dx} + w > width) w = width - dx;
    if (int64_t{dy} + h > height) h = height - dy;
    return w > 0 && h > 0;
}

void KRGraphics::softwareBlit(int32_t dx, int32_t dy, int32_t w, int32_t h, KRGraphics* src, int32_t sx,
                              int32_t sy, int32_t flags) {
    GraphicsLock s(src);
    GraphicsLock d(this);
    // Callers clip; the copy keeps to both graphics all the same.
    if (!clipCopy(dx, dy, w, h, *src, sx, sy)) return;
    const int32_t sbpp = formatBytes(s.format), dbpp = formatBytes(d.format);
    const bool masked = flags & 1;
    const uint32_t key = maskKey(s.format, src->mask);
    // Graphics of one layout copy whole rows; a masked copy within one
    // graphics, or one between formats, goes pixel by pixel.
    if (s.format == d.format && layoutOf(d.format)) {
        if (!masked) return host::copyRows(d.at(dx, dy), d.pitch, s.at(sx, sy), s.pitch, w, h, dbpp);
        if (src != this) {
            // The key compares the colour bits of the format: pixels that
            // read back as the mask colour are left out.
            const uint32_t keyBits = maskKeyBits(s.format);
            return host::copyKeyedRows(d.at(dx, dy), d.pitch, s.at(sx, sy), s.pitch, w, h, dbpp,
                                       argbToFormat(s.format, key) & keyBits, keyBits);
        }
    }
    // Rows in the order that keeps an overlapping copy within one graphics intact.
    const bool backwards = src == this && (dy > sy || (dy == sy && dx > sx));
    for (int32_t i = 0; i < h; ++i) {
        // When a graphics is copied onto itself one row down, the last row goes first, so each row
        // is read before it is overwritten. For a shift to the right within the same rows, the
        // columns run backwards for the same reason.
        const int32_t r = backwards ? h - 1 - i : i;
        const uint8_t* sp = s.at(sx, sy + r);
        uint8_t* dp = d.at(dx, dy + r);
        for (int32_t c = 0; c < w; ++c) {
            const int32_t col = backwards ? w - 1 - c : c;
            const uint32_t argb = loadArgb(sp + col * sbpp, s.format);
            // Alpha plays no part in the match, and a matching pixel leaves the destination as it
            // was.
            if (masked && (argb & 0xFFFFFF) == key) continue;
            storeArgb(dp + col * dbpp, d.format, argb);
        }
    }
}

void showPicture(KRGraphics* g, const std::function<void(const host::Surface& picture)>& show) {
    // The lock lasts until show returns. The picture only views the locked memory, so show must
    // not keep it.
    GraphicsLock l(g);
    const host::PixelLayout* layout = layoutOf(l.format);
    if (!layout || g->width <= 0 || g->height <= 0) return;
    if (std::unique_ptr<host::Surface> view = host::Surface::view(l.pixels, g->width, g->height, l.pitch, *layout))
        show(*view);
}

std::unique_ptr<host::Surface> rgbRowsView(const uint32_t* rows, int32_t w, int32_t h, int32_t pitch) {
    // Only read through: presenting copies from it.
    return host::Surface::view(reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(rows)), w, h, pitch,
                               host::PixelLayout::x8r8g8b8());
}

KRPixmap::KRPixmap(int32_t w, int32_t h, int32_t f, int32_t a) : KRGraphics(w, h), format(f), alignment(a) {
    const int64_t p = rowPitch(w, h, f, a);
    if (p < 0) {
        // A refused size leaves an empty pixmap without memory, which create turns into null.
        width = height = 0;
        return;
    }
    pitch = static_cast<int32_t>(p);
    const size_t bytes = static_cast<size_t>(p * h);
    // At least one byte is requested, so that a pixmap of zero size still gets a pointer and null
    // means failure alone. The pixels start as zeros.
    pixels = static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
}

KRPixmap::~KRPixmap() {
    std::free(pixels);
}

KRPixmap* KRPixmap::create(int32_t w, int32_t h, int32_t format, int32_t alignment) {
    // The reference frees the object if it got no memory; on success take hands ownership to the
    // caller.
    auto pixmap = adopted(new KRPixmap(w, h, format, alignment));
    return pixmap->pixels ? pixmap.take() : nullptr;
}

KRGraphics* KRPixmap::createCompatible(int32_t w, int32_t h) {
    return create(w, h, format, alignment);
}

// The memory is allocated once in the constructor, so a lock only has to hand out the fields.
void KRPixmap::lock(uint8_t** p, int32_t* outPitch, int32_t* outFormat) {
    *p = pixels;
    *outPitch = pitch;
    *outFormat = format;
}
