#pragma once
// PCX pictures: 1-bit in up to four planes (2 or 16 colours of the
// header's palette; black and white when it gives none), 2-, 4- and 8-bit
// palette pictures (an 8-bit one with its 256 colours after the pixels) and
// 24-bit pictures in three byte planes; run-length coded or plain.
#include <cstddef>
#include <cstdint>

#include "hostlayer/image/picture.h"

namespace host {

// Whether the data starts like a PCX header.
bool isPcxData(const uint8_t* data, size_t size);

// False for other layouts, sides over maxSide, pixel data that is cut short
// and an 8-bit picture without its colours.
bool readPcxPicture(const uint8_t* data, size_t size, int maxSide, Picture& out);

// The sides that the header gives, without the pixels.
bool readPcxSize(const uint8_t* data, size_t size, int& width, int& height);

}  // namespace host
