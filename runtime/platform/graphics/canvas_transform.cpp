// The affine copy of a canvas that LoadBuffer and the image transforms share.
#include <algorithm>
#include <cmath>

#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "runtime/platform/graphics/gxgraphics.h"
#include "shared/images/affine_copy.h"

namespace {

// Longest side, in pixels, that a transformed canvas may have.
constexpr int kMaxSide = 8192;

// Rounds down rather than towards zero, so -0.25 gives -1 and not 0. The clamp comes before the
// cast because converting a float beyond int's range is undefined.
int floorToInt(float v) {
    return static_cast<int>(std::clamp(std::floor(v), -1e9f, 1e9f));
}

uint32_t blend(uint32_t p00, uint32_t p10, uint32_t p11, uint32_t p01, float fx, float fy) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float c00 = (p00 >> shift) & 255, c10 = (p10 >> shift) & 255, c11 = (p11 >> shift) & 255,
                    c01 = (p01 >> shift) & 255;
        const float top = c00 + (c10 - c00) * fx;
        const float bottom = c01 + (c11 - c01) * fx;
        const float v = top + (bottom - top) * fy + 0.5f;
        out |= static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f)) << shift;
    }
    return out;
}

// Stands in for a result that cannot be made: one pixel, with the source's mask colour.
gxCanvas* placeholder(gxGraphics* gfx, gxCanvas* source) {
    gxCanvas* canvas = gfx->createCanvas(1, 1, 0);
    canvas->setMask(source->getMask());
    return canvas;
}

}  // namespace

// The result is a new canvas; src is only read and remains the caller's to free, as loadInto()
// does after its call.
gxCanvas* transformCanvas(gxCanvas* src, float a, float b, float c, float d, float hx, float hy) {
    gxGraphics* gfx = graphicsState.gfx;
    AffineCopy<float> plan;
    if (!planAffineCopy(a, b, c, d, static_cast<float>(src->getWidth()), static_cast<float>(src->getHeight()), hx, hy,
                        &plan))
        return placeholder(gfx, src);
    // Written as a negated <= so that a NaN size, which fails every comparison, also ends in the
    // placeholder.
    if (!(plan.width() <= kMaxSide) || !(plan.height() <= kMaxSide)) return placeholder(gfx, src);

    gxCanvas* dest = gfx->createCanvas(static_cast<int>(plan.width()), static_cast<int>(plan.height()), 0);
    if (!dest) return placeholder(gfx, src);
    dest->setHandle(plan.handleX(), plan.handleY());
    dest->setMask(src->getMask());

    src->lock();
    dest->lock();
    // Walks the target and asks the plan where each pixel comes from; going from source to target
    // instead would leave gaps when enlarging.
    for (int y = 0; y < dest->getHeight(); ++y) {
        for (int x = 0; x < dest->getWidth(); ++x) {
            float sx, sy;
            plan.source(x, y, &sx, &sy);
            uint32_t argb;
            if (graphicsState.tformFilter) {
                // Pixel centres lie at half coordinates, hence the shift: sx 2.5 gives u 2.0,
                // which is pixel 2 alone, while sx 3.0 gives u 2.5, an even mix of pixels 2 and 3.
                const float u = sx - 0.5f, v = sy - 0.5f;
                const int iu = floorToInt(u), iv = floorToInt(v);
                argb = blend(src->getPixel(iu, iv), src->getPixel(iu + 1, iv), src->getPixel(iu + 1, iv + 1),
                             src->getPixel(iu, iv + 1), u - std::floor(u), v - std::floor(v));
            } else {
                argb = src->getPixel(floorToInt(sx), floorToInt(sy));
            }
            dest->setPixel(x, y, argb);
        }
    }
    dest->unlock();
    src->unlock();
    return dest;
}
