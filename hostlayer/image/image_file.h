#pragma once
// Image files decoded into 32-bit pixels: BMP, GIF, ICO, IFF (ILBM and PBM),
// JPEG, PCX, PNG, PBM, PGM, PPM, TGA and TIFF, recognised by content, then
// by extension.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace host {

class ImageFile {
public:
    // Null when the file is missing, over 256 MB, of no known format, or
    // malformed (truncated and corrupt files included), or when its picture
    // is over 16384 pixels a side or 8192 x 8192 pixels in all, or more
    // than the memory holds.
    static std::unique_ptr<ImageFile> load(const std::string& path);
    // The sides that the file's header gives, read without decoding the
    // pixels (which may be missing); none when the header does not tell.
    static std::optional<std::pair<int, int>> headerSize(const std::string& path);
    ~ImageFile();

    int width() const { return width_; }
    int height() const { return height_; }
    int pitch() const { return pitch_; }
    // 0xAARRGGBB pixels, the bottom row first, rows `pitch` bytes apart.
    uint8_t* bits() const { return bits_; }
    // The source had an alpha channel or a transparent colour.
    bool hasAlpha() const { return hasAlpha_; }

private:
    ImageFile() = default;
    static std::unique_ptr<ImageFile> decodeFile(const std::string& path);
    static std::optional<std::pair<int, int>> readHeaderSize(const std::string& path);
    // Takes a 32-bit bitmap of the image library; null for a null bitmap.
    static std::unique_ptr<ImageFile> fromBitmap(void* bitmap, bool hasAlpha);

    void* bitmap_ = nullptr;
    int width_ = 0, height_ = 0, pitch_ = 0;
    uint8_t* bits_ = nullptr;
    bool hasAlpha_ = false;
};

}  // namespace host
