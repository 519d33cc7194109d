// SaveBuffer's file: the buffer's pixels as 24-bit rows.
#include <cstring>

#include "guiruntime/graphics/k2d_buffer.h"
#include "guiruntime/graphics/krgraphics.h"
#include "shared/graphics2d/bmp_writer.h"

namespace k2d {

bool saveBuffer(K2DBuffer* buffer, const char* file) {
    KRGraphics* g = buffer->graphics;
    // Copying into a pixmap of format 3 gives three bytes per pixel whatever the buffer's own
    // format, which the row copy below relies on.
    KRRef<KRPixmap> copy = adopted(KRPixmap::create(g->width, g->height, 3, 4));
    if (!copy) return false;
    copy->blit(0, 0, g->width, g->height, g, 0, 0, 0);
    return writeBmp24(file, copy->width, copy->height, [&](int32_t y, uint8_t* row) {
        // Rows lie pitch bytes apart, but only width * 3 bytes are taken, so padding stays out.
        std::memcpy(row, copy->pixels + static_cast<intptr_t>(y) * copy->pitch, static_cast<size_t>(copy->width) * 3);
    });
}

}  // namespace k2d
