#pragma once
// Image files decoded into 32-bit pixels: PNG, JPEG, BMP, TGA and the other
// formats of the image library, recognised by content, then by extension.
#include <cstdint>
#include <memory>
#include <string>

namespace host {

class ImageFile {
public:
    // Null when the file is missing, of no known format, or malformed
    // (truncated and corrupt files included).
    static std::unique_ptr<ImageFile> load(const std::string& path);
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

    void* bitmap_ = nullptr;
    int width_ = 0, height_ = 0, pitch_ = 0;
    uint8_t* bits_ = nullptr;
    bool hasAlpha_ = false;
};

}  // namespace host
