#pragma once
// The first picture of a GIF file, decoded through giflib.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

struct GifPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // top row first
    bool transparent = false;    // the picture names a clear colour
};

// False for data that is not a GIF, is cut short or corrupt, has no picture,
// or whose first picture is over maxSide pixels a side.
bool readGifPicture(const uint8_t* data, size_t size, int maxSide, GifPicture& out);

}  // namespace host
