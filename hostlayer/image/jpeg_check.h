#pragma once
// A full decode of JPEG data that only tells whether the data is sound.
#include <cstddef>
#include <cstdint>

namespace host {

// False for data the JPEG decoder reports any error or warning about
// (truncated, corrupt, unknown markers), and for images over maxSide pixels
// a side.
bool jpegDecodesCleanly(const uint8_t* data, size_t size, int maxSide);

}  // namespace host
