#pragma once
// A source that is decoded ahead of the mixer into a ring of frames: a
// streamed file or a tracker module. The decode thread fills it; the mixer
// drains it. Guarded by the kit's lock, except the decoder itself, which
// only the decode thread uses while `busy` is set.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "hostlayer/audio/decoder.h"

namespace host::audio {

struct RingSource {
    static constexpr uint32_t kCapacity = 32768;  // frames

    explicit RingSource(std::unique_ptr<Decoder> d)
        : decoder(std::move(d)), channels(decoder->channels()), rate(decoder->rate()),
          limit(decoder->framesAhead() > 0 ? std::min<uint32_t>(decoder->framesAhead(), kCapacity) : kCapacity),
          ring(static_cast<size_t>(kCapacity) * channels) {}

    std::unique_ptr<Decoder> decoder;
    int channels;
    int rate;
    uint32_t limit;  // frames decoded ahead at most
    std::vector<int16_t> ring;
    uint64_t readPos = 0;   // frames consumed since the start
    uint64_t writePos = 0;  // frames decoded since the start
    bool eof = false;
    bool looping = false;
    // Restarting bumps the serial, so that frames decoded before it are
    // dropped, and asks the decode thread to rewind.
    uint32_t serial = 0;
    bool rewindPending = false;
    bool busy = false;     // the decode thread is using the decoder
    bool closing = false;  // being closed: take no more work
    // A decoder that was not ready is asked again at `retryAt`; `waitingSince`
    // is when it first was not, unset once it answers.
    std::chrono::steady_clock::time_point retryAt{};
    std::optional<std::chrono::steady_clock::time_point> waitingSince;

    uint32_t available() const { return static_cast<uint32_t>(writePos - readPos); }
    uint32_t space() const { return limit - available(); }

    void restart() {
        readPos = writePos = 0;
        eof = false;
        ++serial;
        rewindPending = true;
    }

    // Copies `count` frames from the read position into `out`.
    void peek(int16_t* out, uint32_t count) const {
        for (uint32_t i = 0; i < count; ++i) {
            const size_t at = static_cast<size_t>((readPos + i) % kCapacity) * channels;
            for (int c = 0; c < channels; ++c) out[i * channels + c] = ring[at + c];
        }
    }

    void push(const int16_t* in, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            const size_t at = static_cast<size_t>((writePos + i) % kCapacity) * channels;
            for (int c = 0; c < channels; ++c) ring[at + c] = in[i * channels + c];
        }
        writePos += count;
    }
};

}  // namespace host::audio
