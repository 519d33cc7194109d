// Loading image files into pixmaps, flipping rows, transforms and masks.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <unistd.h>
#include <vector>

#include "guiruntime/graphics/krgraphics.h"
#include "hostlayer/base/files.h"
#include "hostlayer/base/path_resolver.h"
#include "hostlayer/image/image_file.h"
#include "shared/images/affine_copy.h"

namespace {

// The reader follows the extension: JPEG and PNG names load what they hold,
// every other name must hold a BMP file.
bool readerAccepts(const std::string& path, const char* extension) {
    if (!strcasecmp(extension, "jpg") || !strcasecmp(extension, "jpeg") || !strcasecmp(extension, "png"))
        return true;
    // A FIFO or a device is no picture: the open does not wait for one.
    const int fd = host::openRegularFile(path);
    if (fd < 0) return false;
    char magic[2] = {};
    // A file of fewer than two bytes fails the read and counts as no BMP.
    const bool bmp = ::read(fd, magic, 2) == 2 && magic[0] == 'B' && magic[1] == 'M';
    ::close(fd);
    return bmp;
}

}  // namespace

KRPixmap* loadPixmap(const char* fileName) {
    const char* dot = std::strrchr(fileName, '.');
    // A name without a dot has no extension to choose a reader by, so it is refused before the
    // path is resolved.
    if (!dot) return nullptr;
    const std::string path = host::resolvePath(fileName);
    if (!readerAccepts(path, dot + 1)) return nullptr;
    auto image = host::ImageFile::load(path);
    if (!image) return nullptr;
    KRPixmap* pixmap = KRPixmap::create(image->width(), image->height(), 4, 4);
    if (!pixmap) return nullptr;
    pixmap->writePixels(0, 0, image->width(), image->height(), reinterpret_cast<const uint32_t*>(image->bits()),
                        image->pitch());
    // Runs after the copy, so the image's first row ends up last in the pixmap.
    flipPixmapRows(pixmap);
    return pixmap;
}

// Swaps rows in place from both ends through a buffer of one row. With 5 rows, 0 changes with 4
// and 1 with 3, while row 2 stays. Padding beyond the pixels of a row is not moved.
void flipPixmapRows(KRGraphics* g) {
    GraphicsLock l(g);
    const size_t rowBytes = static_cast<size_t>(g->width) * formatBytes(l.format);
    std::vector<uint8_t> row(rowBytes);
    for (int32_t i = 0; i < g->height / 2; ++i) {
        uint8_t* a = l.at(0, i);
        uint8_t* b = l.at(0, g->height - 1 - i);
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
}

// Walks the pixels of the result and asks the plan where each comes from, so that no holes appear
// when the picture grows. The handle is both input and output; a null pointer counts as 0. Null is
// returned when there is no plan, the size is out of bounds or the result cannot be made.
KRGraphics* transformPixmap(KRGraphics* src, const float m[4], bool filter, uint32_t background, int32_t* handleX,
                            int32_t* handleY) {
    AffineCopy<double> plan;
    if (!planAffineCopy<double>(m[0], m[1], m[2], m[3], src->width, src->height, handleX ? *handleX : 0,
                                handleY ? *handleY : 0, &plan))
        return nullptr;
    const double w = plan.width(), h = plan.height();
    // Stated as a negated condition so that NaN fails as well. The bounds also make the casts to
    // int32_t below fit.
    if (!(w >= 0 && h >= 0 && w * h * 4 <= double(kMaxGraphicsBytes) && w < 65536 && h < 65536)) return nullptr;
    KRGraphics* dst = src->createCompatible(static_cast<int32_t>(w), static_cast<int32_t>(h));
    if (!dst) return nullptr;
    // Written only once the result exists, so a failure leaves the caller's handle as it was.
    if (handleX) *handleX = plan.handleX();
    if (handleY) *handleY = plan.handleY();
    {
        GraphicsLock s(src);
        GraphicsLock d(dst);
        auto sample = [&](int64_t x, int64_t y) {
            // Places outside the source yield the background, which lets filtered edges blend into
            // it.
            if (x < 0 || y < 0 || x >= src->width || y >= src->height) return background;
            return loadArgb(s.at(static_cast<int32_t>(x), static_cast<int32_t>(y)), s.format);
        };
        for (int32_t y = 0; y < dst->height; ++y)
            for (int32_t x = 0; x < dst->width; ++x) {
                double sx, sy;
                plan.source(x, y, &sx, &sy);
                uint32_t argb;
                if (!filter) {
                    // Floor, not a plain cast: -0.3 must become -1 and give background, where
                    // truncation would repeat column 0.
                    argb = sample(static_cast<int64_t>(std::floor(sx)), static_cast<int64_t>(std::floor(sy)));
                } else {
                    // Pixel centres lie at halves. For sx = 2.75 the left neighbour is 2 and fx is
                    // 0.25, so column 2 weighs 0.75 and column 3 weighs 0.25.
                    const double fx0 = std::floor(sx - 0.5), fy0 = std::floor(sy - 0.5);
                    const double fx = sx - 0.5 - fx0, fy = sy - 0.5 - fy0;
                    const auto x0 = static_cast<int64_t>(fx0), y0 = static_cast<int64_t>(fy0);
                    const uint32_t p[4] = {sample(x0, y0), sample(x0 + 1, y0), sample(x0, y0 + 1),
                                           sample(x0 + 1, y0 + 1)};
                    const double wgt[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
                    argb = 0;
                    for (int shift = 0; shift < 32; shift += 8) {
                        // Starting at a half makes the truncating cast round to nearest. The
                        // weights add up to 1, so a channel stays within 255.
                        double v = 0.5;
                        for (int k = 0; k < 4; ++k) v += wgt[k] * ((p[k] >> shift) & 255);
                        argb |= (static_cast<uint32_t>(v) & 255) << shift;
                    }
                }
                storeArgb(d.at(x, y), d.format, argb);
            }
    }
    return dst;
}

// Returns a new pixmap whose alpha is decided by the mask alone; the source's own alpha is
// dropped. With the key FF00FF, 80FF00FF becomes 00FF00FF and 8000FF00 becomes FF00FF00.
KRPixmap* maskToAlpha(KRGraphics* src) {
    KRPixmap* dst = KRPixmap::create(src->width, src->height, 7, 4);
    if (!dst) return nullptr;
    GraphicsLock s(src);
    const uint32_t key = maskKey(s.format, src->mask);
    for (int32_t y = 0; y < src->height; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(dst->pixels + intptr_t{y} * dst->pitch);
        for (int32_t x = 0; x < src->width; ++x) {
            const uint32_t argb = loadArgb(s.at(x, y), s.format);
            out[x] = (argb & 0xFFFFFF) | ((argb & 0xFFFFFF) == key ? 0 : 0xFF000000u);
        }
    }
    return dst;
}
