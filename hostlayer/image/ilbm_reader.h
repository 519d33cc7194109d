#pragma once
// IFF pictures: ILBM (bit planes, 1 to 8 of them naming CMAP colours, with
// the extra-half-bright and hold-and-modify modes, or 24 planes of colour)
// and PBM (a byte a pixel), plain or ByteRun1 coded, with a mask plane or a
// clear colour.
#include <cstddef>
#include <cstdint>

#include "hostlayer/image/picture.h"

namespace host {

// Whether the data starts like an IFF picture.
bool isIlbmData(const uint8_t* data, size_t size);

// False for other layouts, sides over maxSide, missing header or body
// chunks, and chunks or pixel data that are cut short.
bool readIlbmPicture(const uint8_t* data, size_t size, int maxSide, Picture& out);

// The sides that the header chunk gives, without the pixels.
bool readIlbmSize(const uint8_t* data, size_t size, int& width, int& height);

}  // namespace host
