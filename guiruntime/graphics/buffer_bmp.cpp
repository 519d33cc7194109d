// SaveBuffer's file: a 24-bit BMP with rows bottom-up.
#include <cstdio>
#include <cstring>

#include "guiruntime/graphics/k2d_buffer.h"
#include "guiruntime/graphics/krgraphics.h"
#include "hostlayer/base/path_resolver.h"
#include "hostlayer/image/bmp_header.h"

namespace k2d {

bool saveBuffer(K2DBuffer* buffer, const char* file) {
    KRGraphics* g = buffer->graphics;
    KRRef<KRPixmap> copy = adopted(KRPixmap::create(g->width, g->height, 3, 4));
    if (!copy) return false;
    FILE* f = std::fopen(host::resolvePath(file).c_str(), "wb");
    if (!f) return false;
    copy->blit(0, 0, g->width, g->height, g, 0, 0, 0);
    const auto header = host::bmpHeader24(static_cast<uint32_t>(copy->width), static_cast<uint32_t>(copy->height),
                                          static_cast<uint32_t>(copy->pitch));
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    for (int32_t y = copy->height - 1; y >= 0 && ok; --y)
        ok = std::fwrite(copy->pixels + static_cast<intptr_t>(y) * copy->pitch, 1, copy->pitch, f) ==
             static_cast<size_t>(copy->pitch);
    // A file that could not be written whole (a full disk) is no success.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace k2d
