/*
 * Creates canvas surfaces, fills them from image files and scales pixels between them. Canvas
 * flags choose the pixel layout and whether the size is rounded for a texture. loadSurface adjusts
 * the image's alpha in place, has makeSurface build the destination, and copies across with
 * stretchSurface. Pixels pass between layouts as ARGB through gxPixelFormat, and buildMipmaps uses
 * the same route to shrink each level into the next.
 */
#include "runtime/platform/graphics/gxsurfaces.h"

#include <algorithm>

#include "hostlayer/base/path_resolver.h"
#include "hostlayer/image/image_file.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "runtime/platform/graphics/gxpixelformat.h"

namespace {

// Gives 128 for 100, and 1 for anything below 2. Doubling stops once kMaxTextureSide is reached,
// so a larger request comes back smaller than asked.
int powerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n && p < kMaxTextureSide) p <<= 1;
    return p;
}

// The order of the tests decides when several flags are set: masked wins over colour, and colour
// over alpha alone.
host::PixelLayout layoutFor(int flags, const gxGraphics& graphics) {
    const int variant = (flags & gxCanvas::kBestFormats) ? 1 : 0;
    if (flags & gxCanvas::kMasked) return graphics.textureLayout(gxGraphics::kColorWithAlphaTexture, variant);
    if (flags & gxCanvas::kColor)
        return graphics.textureLayout(
            (flags & gxCanvas::kAlpha) ? gxGraphics::kAlphaColorTexture : gxGraphics::kColorTexture, variant);
    if (flags & gxCanvas::kAlpha) return graphics.textureLayout(gxGraphics::kAlphaTexture, variant);
    if (flags & gxCanvas::kTexture) return graphics.displayLayout();
    if (flags & gxCanvas::kSystemArgb) return host::PixelLayout::a8r8g8b8();
    return graphics.displayLayout();
}

// Per-byte floor averages of four and of two ARGB values, without overflow.
uint32_t average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // The low two bits of each byte are summed apart, at most 12, so no carry leaves a byte. For
    // 255, 255, 255 and 254 they give 11 >> 2 = 2, and the upper parts 4 x 63 = 252: together 254.
    const uint32_t low = (((a & 0x03030303) + (b & 0x03030303) + (c & 0x03030303) + (d & 0x03030303)) >> 2) &
                         0x03030303;
    return low + ((a >> 2) & 0x3F3F3F3F) + ((b >> 2) & 0x3F3F3F3F) + ((c >> 2) & 0x3F3F3F3F) +
           ((d >> 2) & 0x3F3F3F3F);
}

uint32_t average2(uint32_t a, uint32_t b) {
    const uint32_t low = (((a & 0x01010101) + (b & 0x01010101)) >> 1) & 0x01010101;
    return low + ((a >> 1) & 0x7F7F7F7F) + ((b >> 1) & 0x7F7F7F7F);
}

}  // namespace

void fitTextureSize(int* width, int* height) {
    *width = powerOfTwoAtLeast(*width);
    *height = powerOfTwoAtLeast(*height);
}

std::shared_ptr<host::Surface> makeSurface(int width, int height, int flags, const gxGraphics& graphics) {
    // Returns null for an empty size and when a creation step fails. Only textures are rounded to
    // powers of two; other surfaces keep the exact size.
    if (width <= 0 || height <= 0) return nullptr;
    const host::PixelLayout layout = layoutFor(flags, graphics);
    if (!(flags & gxCanvas::kTexture)) return host::Surface::create(width, height, layout);

    fitTextureSize(&width, &height);
    // Cube faces must be square, so the fitted width also serves as the height.
    if (flags & gxCanvas::kCubeMap) height = width;
    std::shared_ptr<host::Surface> surface = host::Surface::create(width, height, layout);
    if (!surface) return nullptr;
    const bool mipmapped = (flags & gxCanvas::kMipmap) && !(flags & gxCanvas::kUnmanaged);
    if (mipmapped && !surface->createMipChain()) return nullptr;
    if ((flags & gxCanvas::kCubeMap) && !surface->createCubeFaces()) return nullptr;
    return surface;
}

std::shared_ptr<host::Surface> loadSurface(const std::string& file, int flags, const gxGraphics& graphics) {
    std::unique_ptr<host::ImageFile> image = host::ImageFile::load(host::resolvePath(file));
    if (!image) return nullptr;
    const int w = image->width(), h = image->height();
    // The view works on the image's own memory, so image has to outlive pixels; being declared
    // first, it is destroyed last.
    std::unique_ptr<host::Surface> pixels =
        host::Surface::view(image->bits(), w, h, image->pitch(), host::PixelLayout::a8r8g8b8());
    if (!pixels) return nullptr;

    const gxPixelFormat format(pixels->layout());
    for (int y = 0; y < h; ++y) {
        uint8_t* p = pixels->row(y);
        for (int x = 0; x < w; ++x, p += 4) {
            const uint32_t argb = format.point(p);
            const uint32_t rgb = argb & 0xFFFFFF;
            uint32_t out;
            if ((flags & gxCanvas::kAlpha) && (flags & gxCanvas::kMasked)) {
                // Black is the transparent colour here: it becomes 0, and every other colour turns
                // opaque.
                out = rgb ? rgb | 0xFF000000u : 0;
            } else if (flags & gxCanvas::kAlpha) {
                // Alpha from the file is kept. Otherwise the brightness becomes alpha: (200, 100,
                // 0) gives 300 / 3 = 100, over white unless colour is wanted too.
                if (image->hasAlpha()) continue;
                const uint32_t alpha = (((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF)) / 3;
                out = (alpha << 24) | ((flags & gxCanvas::kColor) ? rgb : 0xFFFFFF);
            } else {
                out = rgb | 0xFF000000u;
            }
            format.plot(p, out);
        }
    }

    // A texture may come out larger or smaller than the image, so the copy below stretches to the
    // surface's real size.
    std::shared_ptr<host::Surface> dest = makeSurface(w, h, flags, graphics);
    if (!dest) return nullptr;
    // The image's rows are stored bottom-up: read them from the last upwards.
    stretchSurface(*dest, 0, 0, dest->width(), dest->height(), *pixels, 0, h - 1, w, -h);
    return dest;
}

// Nearest-pixel copy. A negative sw or sh reads the source backwards from sx or sy: with sh = -4,
// sy = 3 and dh = 4 the rows read are 3, 2, 1, 0. Pixels outside either surface are skipped one by
// one, so clipping does not alter the scale.
void stretchSurface(host::Surface& dest, int dx, int dy, int dw, int dh, host::Surface& src, int sx, int sy,
                    int sw, int sh) {
    if (dw <= 0 || dh <= 0) return;
    const gxPixelFormat from(src.layout()), to(dest.layout());
    const int fromBytes = from.pitch, toBytes = to.pitch;
    const host::LockedPixels s = src.lock();
    const host::LockedPixels d = dest.lock();
    for (int y = 0; y < dh; ++y) {
        const int ty = dy + y;
        // The product is taken in 64 bits so that large sizes cannot overflow; division truncates
        // towards zero, which keeps a reversed read within its range.
        const int fy = sy + static_cast<int>(static_cast<int64_t>(y) * sh / dh);
        if (ty < 0 || ty >= dest.height() || fy < 0 || fy >= src.height()) continue;
        const uint8_t* srow = s.pixels + static_cast<ptrdiff_t>(fy) * s.pitch;
        uint8_t* drow = d.pixels + static_cast<ptrdiff_t>(ty) * d.pitch;
        for (int x = 0; x < dw; ++x) {
            const int tx = dx + x;
            const int fx = sx + static_cast<int>(static_cast<int64_t>(x) * sw / dw);
            if (tx < 0 || tx >= dest.width() || fx < 0 || fx >= src.width()) continue;
            to.plot(drow + tx * toBytes, from.point(srow + fx * fromBytes));
        }
    }
    src.unlock();
    dest.unlock();
}

// Each level is made from the one before, so the order must run from the largest down; it ends
// when mipSubLevel gives null.
void buildMipmaps(host::Surface& surface) {
    host::Surface* level = &surface;
    while (host::Surface* sub = level->mipSubLevel()) {
        const gxPixelFormat from(level->layout()), to(sub->layout());
        const host::LockedPixels s = level->lock();
        const host::LockedPixels d = sub->lock();
        const int bytes = from.pitch;
        auto at = [&](int x, int y) { return from.point(s.pixels + y * s.pitch + x * bytes); };
        for (int y = 0; y < sub->height(); ++y) {
            for (int x = 0; x < sub->width(); ++x) {
                uint32_t argb;
                // A level one pixel high or wide has no second row or column, so two pixels are
                // averaged instead of four. The min keeps the second read inside the level when
                // that side is 1 as well.
                if (level->height() == 1) {
                    argb = average2(at(2 * x, 0), at(std::min(2 * x + 1, level->width() - 1), 0));
                } else if (level->width() == 1) {
                    argb = average2(at(0, 2 * y), at(0, std::min(2 * y + 1, level->height() - 1)));
                } else {
                    argb = average4(at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1),
                                    at(2 * x + 1, 2 * y + 1));
                }
                to.plot(d.pixels + y * d.pitch + x * to.pitch, argb);
            }
        }
        level->unlock();
        sub->unlock();
        level = sub;
    }
}
