#pragma once
// The first picture of a GIF file, decoded through giflib.
#include <cstddef>
#include <cstdint>

#include "hostlayer/image/picture.h"

namespace host {

// Whether the data starts with a GIF signature.
bool isGifData(const uint8_t* data, size_t size);

// False for data that is not a GIF, is cut short or corrupt, has no picture,
// or whose first picture is over maxSide pixels a side. The picture has
// alpha when it names a clear colour.
bool readGifPicture(const uint8_t* data, size_t size, int maxSide, Picture& out);

// The sides of the first picture, read without decoding its pixels.
bool readGifSize(const uint8_t* data, size_t size, int& width, int& height);

}  // namespace host
