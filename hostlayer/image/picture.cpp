/*
 * Maps palette indices to pixels up to the shorter buffer's end, and tests each side before
 * multiplying, so the 64-bit product cannot overflow.
 */
#include "hostlayer/image/picture.h"

namespace host {

void paintIndices(const std::vector<uint8_t>& indices, const std::vector<uint32_t>& palette, Picture& out) {
    for (size_t i = 0; i < indices.size() && i < out.argb.size(); ++i)
        out.argb[i] = indices[i] < palette.size() ? palette[indices[i]] : 0xFF000000u;
}

bool sidesFit(int64_t width, int64_t height, int maxSide) {
    return width >= 1 && height >= 1 && width <= maxSide && height <= maxSide && width * height <= kMaxPicturePixels;
}

}  // namespace host
