// The BMP writer of SaveBuffer and SaveImage: the canvas's pixels as 24-bit rows.
#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"
#include "shared/graphics2d/bmp_writer.h"

// Returns false without starting the file when the canvas cannot be locked. The writer asks for
// rows by their y, and the lambda reads them from the locked pixels, so the lock has to last until
// writeBmp24() returns.
bool saveCanvasBmp(gxCanvas* canvas, const std::string& file) {
    if (!canvas->lock()) return false;
    const gxPixelFormat& format = canvas->getFormat();
    const bool ok = writeBmp24(file, canvas->getWidth(), canvas->getHeight(), [&](int32_t y, uint8_t* row) {
        const uint8_t* p = canvas->getLockPixels() + y * canvas->getLockPitch();
        for (int x = 0; x < canvas->getWidth(); ++x, p += format.pitch) {
            const uint32_t argb = format.point(p);
            // Stored blue first: argb 0xFF102030 becomes the bytes 0x30, 0x20, 0x10, and the alpha
            // is dropped.
            row[x * 3] = static_cast<uint8_t>(argb);
            row[x * 3 + 1] = static_cast<uint8_t>(argb >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(argb >> 16);
        }
    });
    // Reached after a failed write too, so the canvas is not left locked.
    canvas->unlock();
    return ok;
}
