/*
 * Allocates one buffer with spare room at the end of each row and lays a Surface view over its
 * aligned part; the view holds only while that buffer is not resized or freed.
 */
#include "hostlayer/movie/padded_picture.h"

#include <new>

namespace host::movie {

namespace {

// Room for the widest group FFmpeg's converters write, in pixels, and the
// alignment of their widest stores, in bytes.
constexpr int kGroupPixels = 32;
constexpr int kAlignBytes = 64;

int64_t roundUp(int64_t value, int64_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}

}  // namespace

std::unique_ptr<PaddedPicture> PaddedPicture::create(int width, int height, const PixelLayout& layout) {
    if (width <= 0 || height <= 0) return nullptr;
    // Whole groups first, then whole aligned steps: 33 pixels of 4 bytes take the room of 64, a
    // pitch of 256.
    const int64_t pitch = roundUp(roundUp(width, kGroupPixels) * layout.bytesPerPixel(), kAlignBytes);
    if (pitch > INT32_MAX || pitch * height > static_cast<int64_t>(SIZE_MAX / 2)) return nullptr;
    std::unique_ptr<PaddedPicture> picture(new PaddedPicture);
    try {
        picture->storage_.resize(static_cast<size_t>(pitch) * height + kAlignBytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    const auto address = reinterpret_cast<uintptr_t>(picture->storage_.data());
    // Skips 0 to 63 bytes, which the extra kAlignBytes in the allocation pays for; the outer
    // remainder makes an aligned address skip none.
    uint8_t* first = picture->storage_.data() + (kAlignBytes - address % kAlignBytes) % kAlignBytes;
    picture->surface_ = Surface::view(first, width, height, static_cast<int>(pitch), layout);
    if (!picture->surface_) return nullptr;
    return picture;
}

bool PaddedPicture::fits(int width, int height, const PixelLayout& layout) const {
    return surface_->width() == width && surface_->height() == height && surface_->layout() == layout;
}

}  // namespace host::movie
