#pragma once
// A full decode of JPEG data that only tells whether the data is sound, and
// the sides that its header gives.
#include <cstddef>
#include <cstdint>

namespace host {

// False for data the JPEG decoder reports any error or warning about
// (truncated, corrupt, unknown markers), and for images over maxSide pixels
// a side or kMaxPicturePixels in all.
bool jpegDecodesCleanly(const uint8_t* data, size_t size, int maxSide);

// The sides that the header gives, read without decoding the pixels; false
// when the header is cut short or corrupt.
bool jpegHeaderSize(const uint8_t* data, size_t size, int& width, int& height);

}  // namespace host
