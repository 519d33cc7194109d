/*
 * Plays the video stream of a file by drawing one picture on a surface for each call, paced by a
 * steady clock or, in step mode, one frame a call. Decoded frames wait in two slots, the one due
 * next and one looked at ahead, which trade places by swapping pointers. Late calls use the second
 * slot to decide which frames to skip. The chosen frame is scaled and converted in a picture kept
 * between calls, then copied to the surface. Sound comes from a separate decoder that opens the
 * file again.
 */
#include "hostlayer/movie/movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/movie/media_input.h"
#include "hostlayer/movie/media_sound.h"
#include "hostlayer/movie/padded_picture.h"

namespace host::movie {

namespace {

// An early caller waits for its frame, but never longer than this.
constexpr double kMaxWait = 1.0;

bool sizeAllowed(int64_t w, int64_t h) {
    // The sides are checked before the product, and in 64 bits, so the multiplication cannot
    // overflow.
    return w > 0 && h > 0 && w <= kMaxMovieSide && h <= kMaxMovieSide && w * h <= kMaxMoviePixels;
}

// The layout FFmpeg writes for a surface layout; NONE when it has none.
AVPixelFormat pixelFormatFor(const PixelLayout& layout) {
    // FFmpeg names these formats by the order of bytes in memory: a little-endian pixel 0x00RRGGBB
    // lies there as B, G, R, 0.
    if (layout == PixelLayout::x8r8g8b8()) return AV_PIX_FMT_BGR0;
    if (layout == PixelLayout::a8r8g8b8()) return AV_PIX_FMT_BGRA;
    if (layout == PixelLayout::r8g8b8()) return AV_PIX_FMT_BGR24;
    if (layout == PixelLayout::r5g6b5()) return AV_PIX_FMT_RGB565LE;
    if (layout == PixelLayout::x1r5g5b5()) return AV_PIX_FMT_RGB555LE;
    return AV_PIX_FMT_NONE;
}

}  // namespace

std::unique_ptr<Movie> Movie::open(const std::string& path, Pacing pacing) {
    std::unique_ptr<Movie> movie(new Movie);
    movie->path_ = path;
    movie->input_ = MediaInput::open(path);
    if (!movie->input_) return nullptr;
    movie->streamIndex_ = movie->input_->bestStream(AVMEDIA_TYPE_VIDEO);
    // Without a video stream the index is -1, for which stream() gives null.
    AVStream* stream = movie->input_->stream(movie->streamIndex_);
    if (!stream) return nullptr;

    DefaultFpuControl fpu;
    const AVCodecParameters* par = stream->codecpar;
    if (!sizeAllowed(par->width, par->height)) return nullptr;
    int64_t width = par->width;
    const AVRational aspect = av_guess_sample_aspect_ratio(movie->input_->format(), stream, nullptr);
    // Pixels that are not square are made up for in the width alone: 720 pixels at 16:15 become
    // 768. The result can pass the limits even if the stored width did not, hence the second
    // check.
    if (aspect.num > 0 && aspect.den > 0) width = av_rescale(width, aspect.num, aspect.den);
    if (!sizeAllowed(width, par->height)) return nullptr;
    movie->width_ = static_cast<int>(width);
    movie->height_ = par->height;

    const AVRational rate = av_guess_frame_rate(movie->input_->format(), stream, nullptr);
    // The time of one frame is the inverse of the rate: 25/1 gives 0.04 seconds. Without a usable
    // rate the member keeps its initial value.
    if (rate.num > 0 && rate.den > 0) movie->frameInterval_ = av_q2d(av_inv_q(rate));
    movie->decoder_ = StreamDecoder::open(*movie->input_, movie->streamIndex_);
    if (!movie->decoder_) return nullptr;
    movie->due_ = av_frame_alloc();
    movie->lookahead_ = av_frame_alloc();
    if (!movie->due_ || !movie->lookahead_) return nullptr;
    movie->hasSound_ = movie->input_->bestStream(AVMEDIA_TYPE_AUDIO) >= 0;
    const char* step = std::getenv("KORVO_MOVIE_FRAME_STEP");
    movie->stepMode_ = pacing == Pacing::EveryCall || (step && std::strcmp(step, "1") == 0);
    // A file whose first picture does not decode is no movie.
    if (!movie->decodeInto(movie->due_)) return nullptr;
    movie->holdingDue_ = true;
    movie->dueTime_ = movie->frameTime(movie->due_);
    // Started last, so that the time spent opening and decoding the first picture does not count
    // as lateness.
    movie->start_ = std::chrono::steady_clock::now();
    return movie;
}

Movie::~Movie() {
    DefaultFpuControl fpu;
    sws_freeContext(scaler_);
    av_frame_free(&due_);
    av_frame_free(&lookahead_);
    // The decoder refers to the input and has to go first.
    decoder_.reset();
    input_.reset();
}

std::unique_ptr<audio::Decoder> Movie::openSoundTrack() const {
    return hasSound_ ? openMediaSoundDecoder(path_) : nullptr;
}

bool Movie::decodeInto(AVFrame* slot) {
    for (;;) {
        AVFrame* frame = decoder_->next();
        if (!frame) return false;
        // Frames of a size beyond the limits are dropped.
        if (!sizeAllowed(frame->width, frame->height)) continue;
        DefaultFpuControl fpu;
        // The move takes over the decoder's reference, so the picture outlives the decoder's next
        // call. It overwrites the slot without releasing it, so the old picture is let go first.
        av_frame_unref(slot);
        av_frame_move_ref(slot, frame);
        return true;
    }
}

// Seconds from the first frame; frames without a time follow the last one.
double Movie::frameTime(const AVFrame* frame) {
    const int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return lastTime_ += frameInterval_;
    if (firstPts_ == AV_NOPTS_VALUE) firstPts_ = pts;
    const AVRational base = input_->stream(streamIndex_)->time_base;
    lastTime_ = static_cast<double>(pts - firstPts_) * base.num / base.den;
    return lastTime_;
}

// False means the end, with the target left untouched; ended_ then makes later calls return at
// once.
bool Movie::presentNextFrame(Surface& target) {
    if (ended_) return false;
    if (!holdingDue_) {
        if (!decodeInto(due_)) {
            ended_ = true;
            return false;
        }
        holdingDue_ = true;
        dueTime_ = frameTime(due_);
    }
    if (!stepMode_) {
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        if (dueTime_ > now) {
            // A frame due at 3.0 when it is 1.5 sleeps for 1.0 second and is then shown, still
            // early, so a wild timestamp cannot hang the caller.
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(dueTime_ - now, kMaxWait)));
        } else {
            // Late: skip every frame whose successor is due as well.
            for (;;) {
                // At 0.10 with frames at 0.04, 0.08 and 0.12, the first is skipped, 0.08 is shown
                // and 0.12 stays in the lookahead slot.
                if (!holdingLookahead_) {
                    // No successor is left, so the frame in hand is shown however late it is; the
                    // next call finds the end.
                    if (!decodeInto(lookahead_)) break;
                    holdingLookahead_ = true;
                    lookaheadTime_ = frameTime(lookahead_);
                }
                if (lookaheadTime_ > now) break;
                // The skipped picture lands in the lookahead slot, where the next decodeInto
                // releases it.
                std::swap(due_, lookahead_);
                dueTime_ = lookaheadTime_;
                holdingLookahead_ = false;
            }
        }
    }
    convert(due_, target);
    holdingDue_ = false;
    // A frame already decoded ahead becomes the next one due; decoding afresh instead would lose
    // it.
    if (holdingLookahead_) {
        std::swap(due_, lookahead_);
        dueTime_ = lookaheadTime_;
        holdingDue_ = true;
        holdingLookahead_ = false;
    }
    return true;
}

bool Movie::convert(const AVFrame* frame, Surface& target) {
    DefaultFpuControl fpu;
    AVPixelFormat format = pixelFormatFor(target.layout());
    // Layouts FFmpeg does not write go through a 32-bit picture that the
    // surface then converts.
    const PixelLayout layout = format == AV_PIX_FMT_NONE ? PixelLayout::a8r8g8b8() : target.layout();
    if (format == AV_PIX_FMT_NONE) format = AV_PIX_FMT_BGRA;
    // The picture is kept while size and layout match, which spares an allocation for each frame.
    if (!converted_ || !converted_->fits(target.width(), target.height(), layout))
        converted_ = PaddedPicture::create(target.width(), target.height(), layout);
    if (!converted_) return false;
    Surface& out = converted_->surface();
    // Returns the old scaler when nothing changed, otherwise frees it and makes another, so the
    // result must replace the pointer. Scaling goes from the frame's own size to the target's, so
    // a file may change its picture size midway.
    scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   out.width(), out.height(), format, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return false;
    LockedPixels pixels = out.lock();
    uint8_t* planes[4] = {pixels.pixels, nullptr, nullptr, nullptr};
    int pitches[4] = {pixels.pitch, 0, 0, 0};
    const int rows = sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, pitches);
    // The lock is given back before the blit reads from the same surface.
    out.unlock();
    return rows > 0 && target.blit(target.bounds(), out, out.bounds());
}

}  // namespace host::movie
