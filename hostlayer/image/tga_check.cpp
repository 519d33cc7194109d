/*
 * Walks the packets of a run-length TGA, adding up their pixel counts and stepping over the pixel
 * bytes without decoding them.
 */
#include "hostlayer/image/tga_check.h"

namespace host {
namespace {

unsigned u16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}

}  // namespace

bool tgaPacketsComplete(const uint8_t* data, size_t size) {
    constexpr size_t kHeader = 18;
    if (size < kHeader) return false;
    const unsigned type = data[2];
    if (type != 9 && type != 10 && type != 11) return true;
    const size_t colourMapBytes = static_cast<size_t>(u16(data + 5)) * ((data[7] + 7) / 8);
    const size_t pixelBytes = (data[16] + 7) / 8;
    const uint64_t pixels = static_cast<uint64_t>(u16(data + 12)) * u16(data + 14);
    if (pixelBytes == 0) return false;
    size_t pos = kHeader + data[0] + colourMapBytes;
    uint64_t seen = 0;
    while (seen < pixels) {
        if (pos >= size) return false;
        const unsigned packet = data[pos++];
        const unsigned count = (packet & 0x7F) + 1;
        if (count > pixels - seen) return false;  // runs past the last pixel
        // At 3 bytes a pixel, packet 0x82 repeats one value 3 times and takes 3 bytes; 0x02 holds
        // 3 separate pixels in 9.
        const size_t bytes = (packet & 0x80) ? pixelBytes : count * pixelBytes;
        // pos is at most size here, so the subtraction cannot wrap.
        if (bytes > size - pos) return false;
        pos += bytes;
        seen += count;
    }
    return true;
}

}  // namespace host
