#pragma once
// Whether the run-length packets of a compressed TGA file cover every pixel.
#include <cstddef>
#include <cstdint>

namespace host {

// True for TGA data that is not run-length compressed, and for compressed
// data whose packets hold exactly width x height pixels before the data ends.
// The TGA reader of the image library pads a truncated file silently.
bool tgaPacketsComplete(const uint8_t* data, size_t size);

}  // namespace host
