// SaveBuffer's file: a 24-bit BMP with rows bottom-up.
#include <cstring>

#include "guiruntime/graphics/k2d_buffer.h"
#include "guiruntime/graphics/krgraphics.h"
#include "hostlayer/base/path_resolver.h"
#include "hostlayer/image/bmp_writer.h"

namespace k2d {

bool saveBuffer(K2DBuffer* buffer, const char* file) {
    KRGraphics* g = buffer->graphics;
    KRRef<KRPixmap> copy = adopted(KRPixmap::create(g->width, g->height, 3, 4));
    if (!copy) return false;
    copy->blit(0, 0, g->width, g->height, g, 0, 0, 0);
    return host::writeBmp24(host::resolvePath(file), copy->width, copy->height, [&](int32_t y, uint8_t* bgr) {
        std::memcpy(bgr, copy->pixels + static_cast<intptr_t>(y) * copy->pitch, static_cast<size_t>(copy->width) * 3);
    });
}

}  // namespace k2d
