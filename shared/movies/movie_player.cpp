/*
 * Opens a movie by its resolved path and puts its due frame on a target. draw() first has the
 * movie decode into the caller's frame surface, then tries one stretched blit; when that is
 * refused, a per-pixel copy can fill in the part inside dest. The end of the stream clears
 * playing_, which makes later draws return early.
 */
#include "shared/movies/movie_player.h"

#include <algorithm>
#include <cstdint>

#include "hostlayer/base/path_resolver.h"

namespace {

// The frame stretched by nearest pixel into `to`, kept to dest's bounds:
// dest's pixel (x, y) shows the frame's ((x - to.x) * width / to.w, (y -
// to.y) * height / to.h).
void copyClipped(const host::Surface& frame, host::Surface& dest, const host::Rect& to) {
    const host::PixelCodec from = frame.codec(), into = dest.codec();
    if (to.empty() || !from || !into) return;
    // 64-bit arithmetic keeps to.x + to.w and the scaling products from overflowing. With to.x =
    // -10, to.w = 100 and a frame 50 wide, drawing starts at x = 0 with frame column (0 + 10) * 50
    // / 100 = 5.
    const int64_t x0 = std::max<int64_t>(to.x, 0), x1 = std::min<int64_t>(int64_t{to.x} + to.w, dest.width());
    const int64_t y0 = std::max<int64_t>(to.y, 0), y1 = std::min<int64_t>(int64_t{to.y} + to.h, dest.height());
    const int fromBytes = frame.layout().bytesPerPixel(), intoBytes = dest.layout().bytesPerPixel();
    for (int64_t y = y0; y < y1; ++y) {
        const uint8_t* row = frame.row(static_cast<int>((y - to.y) * frame.height() / to.h));
        uint8_t* out = dest.row(static_cast<int>(y));
        for (int64_t x = x0; x < x1; ++x)
            into.plot(out + x * intoBytes, from.point(row + (x - to.x) * frame.width() / to.w * fromBytes));
    }
}

}  // namespace

std::unique_ptr<MoviePlayer> MoviePlayer::open(const std::string& file, host::movie::Pacing pacing) {
    std::unique_ptr<host::movie::Movie> movie = host::movie::Movie::open(host::resolvePath(file), pacing);
    return movie ? std::make_unique<MoviePlayer>(std::move(movie)) : nullptr;
}

MoviePlayer::Drawn MoviePlayer::draw(host::Surface& frame, host::Surface& dest, const host::Rect& to,
                                     Overhang overhang) {
    if (!playing_) return Drawn::Nothing;
    if (!movie_->presentNextFrame(frame)) {
        playing_ = false;
        return Drawn::Nothing;
    }
    if (dest.blit(to, frame, frame.bounds())) return Drawn::Copied;
    if (overhang == Overhang::Clip) copyClipped(frame, dest, to);
    return Drawn::Presented;
}
