#pragma once
// A picture for FFmpeg's pixel converters to write into. They write each row
// in whole groups of pixels: past the end of a row whose width is not a
// multiple of the group or, where the row's pitch leaves no room for the
// last group, not the last columns at all. Rows here have room for whole
// groups and start on aligned addresses; the picture is then copied on.
#include <cstdint>
#include <memory>
#include <vector>

#include "hostlayer/surface/surface.h"

namespace host::movie {

class PaddedPicture {
public:
    // Null when the size or layout is unusable.
    static std::unique_ptr<PaddedPicture> create(int width, int height, const PixelLayout& layout);

    Surface& surface() { return *surface_; }
    bool fits(int width, int height, const PixelLayout& layout) const;

private:
    PaddedPicture() = default;

    std::vector<uint8_t> storage_;
    std::unique_ptr<Surface> surface_;  // a view of storage_
};

}  // namespace host::movie
