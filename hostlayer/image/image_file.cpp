#include "hostlayer/image/image_file.h"

#include <FreeImage.h>

#include <mutex>

namespace host {
namespace {

constexpr int kMaxSide = 16384;

// The JPEG decoder reports truncated and corrupt data only as warnings and
// still returns an image; such a file is treated as unreadable.
thread_local bool decoderComplained = false;

void onDecoderMessage(FREE_IMAGE_FORMAT format, const char*) {
    if (format == FIF_JPEG) decoderComplained = true;
}

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        FreeImage_Initialise(FALSE);
        FreeImage_SetOutputMessage(onDecoderMessage);
    });
}

}  // namespace

std::unique_ptr<ImageFile> ImageFile::load(const std::string& path) {
    initialiseOnce();
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path.c_str());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) return nullptr;

    decoderComplained = false;
    FIBITMAP* image = FreeImage_Load(format, path.c_str(), 0);
    if (!image) return nullptr;
    if (decoderComplained || FreeImage_GetImageType(image) != FIT_BITMAP || FreeImage_GetWidth(image) == 0 ||
        FreeImage_GetHeight(image) == 0 || FreeImage_GetWidth(image) > kMaxSide ||
        FreeImage_GetHeight(image) > kMaxSide) {
        FreeImage_Unload(image);
        return nullptr;
    }
    const bool hasAlpha = FreeImage_GetBPP(image) == 32 || FreeImage_IsTransparent(image);
    if (FreeImage_GetBPP(image) != 32) {
        FIBITMAP* converted = FreeImage_ConvertTo32Bits(image);
        FreeImage_Unload(image);
        if (!converted) return nullptr;
        image = converted;
    }

    std::unique_ptr<ImageFile> file(new ImageFile);
    file->bitmap_ = image;
    file->width_ = static_cast<int>(FreeImage_GetWidth(image));
    file->height_ = static_cast<int>(FreeImage_GetHeight(image));
    file->pitch_ = static_cast<int>(FreeImage_GetPitch(image));
    file->bits_ = FreeImage_GetBits(image);
    file->hasAlpha_ = hasAlpha;
    return file;
}

ImageFile::~ImageFile() {
    if (bitmap_) FreeImage_Unload(static_cast<FIBITMAP*>(bitmap_));
}

}  // namespace host
