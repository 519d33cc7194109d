#pragma once
// BMP files whose info header is of the 108- or 124-byte kinds, which carry
// colour and alpha masks (what image editors write by default). The image
// library refuses them; the older kinds stay with it.
#include <cstddef>
#include <cstdint>

#include "hostlayer/image/picture.h"

namespace host {

// Whether the data starts like a BMP file with such a header.
bool isMaskedHeaderBmp(const uint8_t* data, size_t size);

// 1-, 4- and 8-bit palette pictures (plain or run-length encoded), 16- and
// 32-bit ones through their masks, 24-bit ones. The picture has alpha when
// the file gives an alpha mask. False for other encodings, sides over
// maxSide, and pixel data that is cut short or runs past the picture.
bool readMaskedHeaderBmp(const uint8_t* data, size_t size, int maxSide, Picture& out);

// The sides that the header gives, without the pixels.
bool readMaskedHeaderBmpSize(const uint8_t* data, size_t size, int& width, int& height);

}  // namespace host
