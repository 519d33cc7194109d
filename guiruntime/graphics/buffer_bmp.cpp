// SaveBuffer's file: a 24-bit BMP with rows bottom-up.
#include <cstdio>
#include <cstring>

#include "guiruntime/graphics/k2d_buffer.h"
#include "guiruntime/graphics/krgraphics.h"
#include "hostlayer/base/path_resolver.h"

namespace {

void put16(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v), at[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* at, uint32_t v) {
    put16(at, v), put16(at + 2, v >> 16);
}

}  // namespace

namespace k2d {

bool saveBuffer(K2DBuffer* buffer, const char* file) {
    KRGraphics* g = buffer->graphics;
    KRPixmap* copy = KRPixmap::create(g->width, g->height, 3, 4);
    if (!copy) return false;
    FILE* f = std::fopen(host::resolvePath(file).c_str(), "wb");
    if (!f) {
        KRObject::release(copy);
        return false;
    }
    copy->blit(0, 0, g->width, g->height, g, 0, 0, 0);
    uint8_t header[54] = {'B', 'M'};
    put32(header + 2, static_cast<uint32_t>(copy->pitch) * copy->height + 54);
    put32(header + 10, 54);
    put32(header + 14, 40);
    put32(header + 18, static_cast<uint32_t>(copy->width));
    put32(header + 22, static_cast<uint32_t>(copy->height));
    put16(header + 26, 1);
    put16(header + 28, 24);
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    for (int32_t y = copy->height - 1; y >= 0 && ok; --y)
        ok = std::fwrite(copy->pixels + static_cast<intptr_t>(y) * copy->pitch, 1, copy->pitch, f) ==
             static_cast<size_t>(copy->pitch);
    std::fclose(f);
    KRObject::release(copy);
    return true;
}

}  // namespace k2d
