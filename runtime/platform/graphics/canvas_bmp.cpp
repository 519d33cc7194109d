// The BMP writer of SaveBuffer and SaveImage: 24 bits per pixel, rows bottom-up.
#include "hostlayer/base/path_resolver.h"
#include "hostlayer/image/bmp_writer.h"

#include "runtime/platform/graphics/graphics_state.h"
#include "runtime/platform/graphics/gxcanvas.h"

bool saveCanvasBmp(gxCanvas* canvas, const std::string& file) {
    if (!canvas->lock()) return false;
    const gxPixelFormat& format = canvas->getFormat();
    const bool ok = host::writeBmp24(host::resolvePath(file), canvas->getWidth(), canvas->getHeight(),
                                     [&](int32_t y, uint8_t* bgr) {
                                         const uint8_t* p = canvas->getLockPixels() + y * canvas->getLockPitch();
                                         for (int x = 0; x < canvas->getWidth(); ++x, p += format.pitch) {
                                             const uint32_t argb = format.point(p);
                                             bgr[x * 3] = static_cast<uint8_t>(argb);
                                             bgr[x * 3 + 1] = static_cast<uint8_t>(argb >> 8);
                                             bgr[x * 3 + 2] = static_cast<uint8_t>(argb >> 16);
                                         }
                                     });
    canvas->unlock();
    return ok;
}
