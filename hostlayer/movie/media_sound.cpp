/*
 * Decodes the main sound stream of a file and converts it to 16-bit stereo at the mixing rate. A
 * read copies from a buffer of converted samples and, when that runs dry, decodes one more frame
 * through the resampler into it. At the end of the stream the resampler is emptied once for the
 * samples it still holds. Opening primes the buffer, and those samples stay there for the first
 * read.
 */
#include "hostlayer/movie/media_sound.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

#include "hostlayer/audio/audio_types.h"
#include "hostlayer/base/fpu_guard.h"
#include "hostlayer/movie/media_input.h"

namespace host::movie {

namespace {

// The input, its sound stream's decoder and the resampler: everything that
// starting over makes afresh.
struct SoundReader {
    std::unique_ptr<MediaInput> input;
    // Refers to `input`, so it is declared after it and destroyed before it.
    std::unique_ptr<StreamDecoder> decoder;

    static std::unique_ptr<SoundReader> open(const std::string& path) {
        auto reader = std::make_unique<SoundReader>();
        reader->input = MediaInput::open(path);
        if (!reader->input) return nullptr;
        const int index = reader->input->bestStream(AVMEDIA_TYPE_AUDIO);
        if (index < 0) return nullptr;
        reader->decoder = StreamDecoder::open(*reader->input, index);
        if (!reader->decoder) return nullptr;
        return reader;
    }
};

class MediaSoundDecoder final : public audio::Decoder {
public:
    MediaSoundDecoder(std::string path, std::unique_ptr<SoundReader> reader)
        : path_(std::move(path)), reader_(std::move(reader)) {}
    ~MediaSoundDecoder() override {
        DefaultFpuControl fpu;
        swr_free(&resampler_);
        av_channel_layout_uninit(&inLayout_);
    }

    int channels() const override { return 2; }
    int rate() const override { return audio::kMixRate; }

    // Counts in frames of two samples, hence the factors of 2. With 1000 frames pending and 1500
    // wanted, it copies 1000, decodes more, copies 500 and keeps the rest for the next call. Fewer
    // than asked come back only when decodeMore has no more to give.
    int read(int16_t* out, int frames) override {
        atStart_ = false;
        int done = 0;
        while (done < frames) {
            if (pendingAt_ < pending_.size() / 2) {
                const int n = std::min<int>(frames - done, static_cast<int>(pending_.size() / 2 - pendingAt_));
                std::memcpy(out + 2 * done, pending_.data() + 2 * pendingAt_, sizeof(int16_t) * 2 * n);
                pendingAt_ += n;
                done += n;
                continue;
            }
            // True may still leave the buffer empty, as when the resampler holds everything back;
            // the loop then just decodes again.
            if (!decodeMore()) break;
        }
        return done;
    }

    // Starting over opens the file afresh: seeking back is not reliable in
    // every container. Nothing to do before the first read.
    bool rewind() override {
        // Priming does not clear this flag, so the samples decoded ahead are kept and played
        // first.
        if (atStart_) return true;
        DefaultFpuControl fpu;
        // The resampler holds samples from the old position, which would otherwise sound at the
        // new start. The next frame builds another.
        swr_free(&resampler_);
        pending_.clear();
        pendingAt_ = 0;
        ended_ = false;
        // If the file no longer opens, reader_ is null and reads give 0 frames; atStart_ stays
        // false, so a later rewind tries again.
        reader_ = SoundReader::open(path_);
        atStart_ = reader_ != nullptr;
        return atStart_;
    }

    // Decodes the first frames ahead: a stream that yields no sound at all
    // is refused when it is opened rather than played as silence.
    bool prime() {
        // The first frames may yield no samples while the resampler fills, so up to 16 are tried.
        for (int i = 0; i < 16; ++i) {
            if (!decodeMore()) return false;
            if (!pending_.empty()) return true;
        }
        return false;
    }

private:
    // Fills `pending_` with the next converted frames; false at the end.
    bool decodeMore() {
        if (ended_ || !reader_) return false;
        DefaultFpuControl fpu;
        pending_.clear();
        pendingAt_ = 0;
        AVFrame* frame = reader_->decoder->next();
        if (!frame) {
            // Set before draining, so that the resampler's tail is fetched once and later calls
            // stop at the top.
            ended_ = true;
            return drainResampler();
        }
        if (!prepareResampler(frame)) return false;
        // An upper bound that counts the samples held inside the resampler. The buffer is sized
        // for it and then cut to what arrived: with room for 1100 frames and 1024 converted, 2048
        // values remain.
        const int room = swr_get_out_samples(resampler_, frame->nb_samples);
        if (room <= 0) return true;
        pending_.resize(static_cast<size_t>(room) * 2);
        uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(pending_.data())};
        // Planar sound has one plane for each channel, and extended_data lists them all even when
        // there are more than the frame's fixed array can hold. A negative result, an error,
        // leaves the buffer empty.
        const int got = swr_convert(resampler_, outPlanes, room, const_cast<const uint8_t**>(frame->extended_data),
                                    frame->nb_samples);
        pending_.resize(static_cast<size_t>(std::max(got, 0)) * 2);
        return true;
    }

    bool drainResampler() {
        if (!resampler_) return false;
        const int room = swr_get_out_samples(resampler_, 0);
        if (room <= 0) return false;
        pending_.resize(static_cast<size_t>(room) * 2);
        uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(pending_.data())};
        // Null input makes the resampler give up what it still holds.
        const int got = swr_convert(resampler_, outPlanes, room, nullptr, 0);
        pending_.resize(static_cast<size_t>(std::max(got, 0)) * 2);
        return got > 0;
    }

    // A resampler for the frame's layout, kept while the layout stays.
    bool prepareResampler(const AVFrame* frame) {
        if (frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0) return false;
        // Keeping the resampler carries its held samples over from one frame to the next. Format,
        // rate and channel layout must all match, as a stream may change them midway.
        if (resampler_ && frame->format == inFormat_ && frame->sample_rate == inRate_ &&
            av_channel_layout_compare(&frame->ch_layout, &inLayout_) == 0)
            return true;
        swr_free(&resampler_);
        av_channel_layout_uninit(&inLayout_);
        if (av_channel_layout_copy(&inLayout_, &frame->ch_layout) < 0) return false;
        inFormat_ = frame->format;
        inRate_ = frame->sample_rate;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&resampler_, &stereo, AV_SAMPLE_FMT_S16, audio::kMixRate, &inLayout_,
                                static_cast<AVSampleFormat>(inFormat_), inRate_, 0, nullptr) < 0 ||
            swr_init(resampler_) < 0) {
            // Leaves null rather than a half-made resampler, since the tests elsewhere take any
            // non-null pointer as ready for use.
            swr_free(&resampler_);
            return false;
        }
        return true;
    }

    std::string path_;
    std::unique_ptr<SoundReader> reader_;
    SwrContext* resampler_ = nullptr;
    int inFormat_ = -1;
    int inRate_ = 0;
    AVChannelLayout inLayout_{};
    std::vector<int16_t> pending_;  // interleaved stereo
    size_t pendingAt_ = 0;          // frames of pending_ already read
    // The decoder has given its last frame; cleared by rewind.
    bool ended_ = false;
    bool atStart_ = true;
};

}  // namespace

std::unique_ptr<audio::Decoder> openMediaSoundDecoder(const std::string& path) {
    std::unique_ptr<SoundReader> reader = SoundReader::open(path);
    if (!reader) return nullptr;
    auto decoder = std::make_unique<MediaSoundDecoder>(path, std::move(reader));
    // The samples decoded here are not lost: they wait in the buffer for the first read.
    if (!decoder->prime()) return nullptr;
    return decoder;
}

}  // namespace host::movie
