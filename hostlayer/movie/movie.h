#pragma once
// A movie: the main video stream of a media file decoded frame by frame
// into a pixel surface, by a clock that starts when the movie is opened.
// Each presented frame is the one due by that clock: an early caller waits
// for the next frame, a late one skips the frames it missed. Setting the
// environment variable KORVO_MOVIE_FRAME_STEP to 1 presents every frame in
// turn instead, one per call, whatever the time (for tests). A movie opened
// with Pacing::EveryCall always does so: its caller's drawing rate is the
// playback rate of the picture.
//
// The sound track, when there is one, is read by a decoder of its own that
// the caller plays (openSoundTrack). Decoding runs on the caller's thread.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "hostlayer/audio/decoder.h"
#include "hostlayer/surface/surface.h"

struct AVFrame;
struct SwsContext;

namespace host::movie {

class MediaInput;
class PaddedPicture;
class StreamDecoder;

// Larger pictures than this are refused.
constexpr int kMaxMovieSide = 8192;
constexpr int kMaxMoviePixels = 4096 * 4096;

enum class Pacing { Clock, EveryCall };

class Movie {
public:
    // Null when the file cannot be opened, has no video stream that
    // decodes, or claims a picture size of 0 or beyond the limits.
    static std::unique_ptr<Movie> open(const std::string& path, Pacing pacing = Pacing::Clock);
    ~Movie();
    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;

    // The picture as displayed: the coded size with its pixel aspect applied.
    int width() const { return width_; }
    int height() const { return height_; }
    bool hasSoundTrack() const { return hasSound_; }
    // A decoder of the sound track; null when there is none.
    std::unique_ptr<audio::Decoder> openSoundTrack() const;

    // Converts the frame due now into `target`, scaled to its size. False
    // at the end of the stream, when nothing more is presented.
    bool presentNextFrame(Surface& target);

private:
    Movie() = default;
    // The next decoded frame into `slot`; false at the end.
    bool decodeInto(AVFrame* slot);
    double frameTime(const AVFrame* frame);
    bool convert(const AVFrame* frame, Surface& target);

    std::string path_;
    std::unique_ptr<MediaInput> input_;
    std::unique_ptr<StreamDecoder> decoder_;
    int streamIndex_ = -1;
    int width_ = 0, height_ = 0;
    bool hasSound_ = false;
    bool stepMode_ = false;
    bool ended_ = false;
    AVFrame* due_ = nullptr;        // the frame to present next, when held
    AVFrame* lookahead_ = nullptr;  // the one after it, when decoded
    bool holdingDue_ = false, holdingLookahead_ = false;
    double dueTime_ = 0, lookaheadTime_ = 0;  // seconds from the first frame
    double lastTime_ = 0;                      // of the last decoded frame
    int64_t firstPts_ = INT64_MIN;             // no time seen yet
    double frameInterval_ = 1.0 / 25;
    std::chrono::steady_clock::time_point start_;
    SwsContext* scaler_ = nullptr;
    std::unique_ptr<PaddedPicture> converted_;  // what FFmpeg writes, copied to the target
};

}  // namespace host::movie
