#pragma once
// Writing a picture as an uncompressed 24-bit BMP file, rows bottom-up.
#include <cstdint>
#include <functional>
#include <string>

namespace host {

// Writes a width x height picture to `path` as it stands (resolve it first).
// fillRow(y, bgr) puts row y (0 the top) into `bgr` as blue, green and red
// bytes, 3 a pixel; the row's padding stays 0. The file is opened as the
// file commands open a program's file (a FIFO without a reader fails at
// once). False when the file cannot be opened or written whole (a full disk
// is no success).
bool writeBmp24(const std::string& path, int32_t width, int32_t height,
                const std::function<void(int32_t y, uint8_t* bgr)>& fillRow);

}  // namespace host
