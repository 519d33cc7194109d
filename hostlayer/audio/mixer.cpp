/*
 * Mixes the active, unpaused voices into 16-bit stereo through a 32-bit accumulator that is
 * clamped once at the end. A voice's placement yields gain, pan and pitch ratio, from which come
 * two 16.16 gains and a 32.32 step; mixRun then interpolates along the source and stores the
 * position back in the voice. Samples are read in place, while ring voices mix from a scratch copy
 * and then release the frames they have passed.
 */
#include "hostlayer/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace host::audio {

namespace {

constexpr float kSpeedOfSound = 340;  // metres per second
constexpr float kMinDistance = 1;     // metres within which nothing is lost

Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Frames interpolated at a time before they are scaled into the mix.
constexpr int kRunChunk = 256;

// One output frame from the frame at `i` and its neighbour `next`.
template <int C>
inline void mixFrame(const int16_t* src, uint32_t i, uint32_t next, int f, int gl, int gr, int32_t* out) {
    if constexpr (C == 1) {
        const int s0 = src[i];
        // f has 15 bits so that the product fits an int: at most 65535 * 32767 = 2147385345.
        const int s = s0 + (((src[next] - s0) * f) >> 15);
        // A gain of 65536 is unity and the largest that cannot overflow here, since -32768 * 65536
        // is exactly the lowest int.
        out[0] += (s * gl) >> 16;
        out[1] += (s * gr) >> 16;
    } else {
        const int l0 = src[2 * i], r0 = src[2 * i + 1];
        out[0] += ((l0 + (((src[2 * next] - l0) * f) >> 15)) * gl) >> 16;
        out[1] += ((r0 + (((src[2 * next + 1] - r0) * f) >> 15)) * gr) >> 16;
    }
}

// Mixes up to `frames` output frames of a C-channel source into stereo
// `out`; stops early when a source that does not loop runs out. Gains are
// 16.16 fixed point, positions 32.32. True when the source has run out.
template <int C>
bool mixRun(const int16_t* src, uint32_t length, bool loop, uint32_t& index, uint32_t& frac, uint64_t step,
            int gl, int gr, int32_t* out, int frames) {
    uint64_t pos = (static_cast<uint64_t>(index) << 32) | frac;
    int n = 0;
    // An empty source must not enter the loop, where the wrap would divide by zero.
    while (n < frames && length > 0) {
        uint32_t i = static_cast<uint32_t>(pos >> 32);
        if (i >= length) {
            if (!loop) break;
            // A step above one frame can overshoot the end, so wrap by remainder and keep the
            // fraction: index 103 of 100 frames becomes 3.
            pos = (static_cast<uint64_t>(i % length) << 32) | static_cast<uint32_t>(pos);
            continue;
        }
        if (i + 1 >= length) {
            // The last frame: its neighbour is the loop start, or itself.
            mixFrame<C>(src, i, loop ? 0 : i, static_cast<int>(static_cast<uint32_t>(pos) >> 17), gl, gr,
                        out + 2 * n);
            pos += step;
            ++n;
            continue;
        }
        // A run of frames whose neighbours are all inside the source, in two
        // passes that each keep few values live: interpolate, then scale.
        const uint64_t limit = static_cast<uint64_t>(length - 1) << 32;
        // Output frames whose index stays below length - 1. Here pos is below limit, so nothing
        // wraps, but step must not be 0. With length 3, pos 0 and a step of one frame this gives
        // 2: indices 0 and 1.
        const uint64_t room = (limit - 1 - pos) / step + 1;
        const int run = static_cast<int>(std::min<uint64_t>(room, static_cast<uint64_t>(frames - n)));
        for (int done = 0; done < run;) {
            const int part = std::min(run - done, kRunChunk);
            int32_t values[kRunChunk * C];
            {
                uint32_t at = static_cast<uint32_t>(pos >> 32), fr = static_cast<uint32_t>(pos);
                const uint32_t si = static_cast<uint32_t>(step >> 32), sf = static_cast<uint32_t>(step);
                const int16_t* p = src + C * at;
                for (int k = 0; k < part; ++k) {
                    const int f = static_cast<int>(fr >> 17);
                    for (int c = 0; c < C; ++c) {
                        const int s0 = p[c];
                        values[C * k + c] = s0 + (((p[C + c] - s0) * f) >> 15);
                    }
                    const uint32_t before = fr;
                    fr += sf;
                    // The sum wrapped if it came out smaller, which carries one whole frame: a
                    // fraction of 0.75 plus 0.5 leaves 0.25 and moves p one frame further.
                    p += C * (si + (fr < before));
                }
                at = static_cast<uint32_t>((p - src) / C);
                pos = (static_cast<uint64_t>(at) << 32) | fr;
            }
            int32_t* o = out + 2 * (n + done);
            for (int k = 0; k < part; ++k) {
                o[2 * k] += (values[C * k] * gl) >> 16;
                // C - 1 picks the right channel of a stereo source and the only channel of a mono
                // one.
                o[2 * k + 1] += (values[C * k + C - 1] * gr) >> 16;
            }
            done += part;
        }
        n += run;
    }
    index = static_cast<uint32_t>(pos >> 32);
    frac = static_cast<uint32_t>(pos);
    return !loop && index >= length;
}

bool mixSource(const int16_t* src, int channels, uint32_t length, bool loop, Voice& v, uint64_t step, int gl,
              int gr, int32_t* out, int frames) {
    if (channels == 1) return mixRun<1>(src, length, loop, v.index, v.frac, step, gl, gr, out, frames);
    return mixRun<2>(src, length, loop, v.index, v.frac, step, gl, gr, out, frames);
}

uint64_t stepFor(const Voice& v, float pitchRatio) {
    const double hz = std::clamp(static_cast<double>(v.frequency) * pitchRatio, double(kMinFrequency),
                                 double(kMaxFrequency));
    // 4294967296 is 2^32, one whole source frame, so a voice at the mixing rate steps exactly one
    // frame per output frame.
    return static_cast<uint64_t>(hz * 4294967296.0 / kMixRate);
}

}  // namespace

Placement placeVoice(const Voice& voice, const Listener& listener) {
    Placement p;
    const float unitsPerMetre = listener.distanceFactor > 0 ? listener.distanceFactor : 1;
    const Vec3 d = sub(voice.position, listener.position);
    const float distance = std::sqrt(dot(d, d));
    // At the listener's own position there is no direction to divide by, so the default placement
    // stands.
    if (!(distance > 1e-6f)) return p;

    const float metres = distance / unitsPerMetre;
    const float rolloff = std::max(listener.rolloff, 0.0f);
    // With rolloff 1, a source 10 metres away gets 1 / (1 + 9) = 0.1; rolloff 0 keeps full gain.
    if (metres > kMinDistance) p.gain = kMinDistance / (kMinDistance + rolloff * (metres - kMinDistance));

    // Up +y and forward +z give right +x. Parallel or zero vectors have no cross product to
    // normalise and fall back to +x.
    Vec3 right = cross(listener.up, listener.forward);
    const float rightLength = std::sqrt(dot(right, right));
    right = rightLength > 1e-6f ? Vec3{right.x / rightLength, right.y / rightLength, right.z / rightLength}
                                : Vec3{1, 0, 0};
    p.pan = std::clamp(dot(d, right) / distance, -1.0f, 1.0f);

    if (listener.doppler > 0) {
        // Speeds along the line from the source to the listener, in metres
        // per second, kept below the speed of sound.
        const Vec3 toListener{-d.x / distance, -d.y / distance, -d.z / distance};
        const float limit = kSpeedOfSound * 0.99f;
        const float scale = listener.doppler / unitsPerMetre;
        const float source = std::clamp(dot(voice.velocity, toListener) * scale, -limit, limit);
        const float hearer = std::clamp(dot(listener.velocity, toListener) * scale, -limit, limit);
        // A source approaching at 34 m/s gives 340 / 306, about 1.11. A positive hearer speed
        // means the listener is moving away, which lowers the pitch. The limit keeps the divisor
        // above zero.
        p.pitchRatio = (kSpeedOfSound - hearer) / (kSpeedOfSound - source);
    }
    if (!std::isfinite(p.gain)) p.gain = 0;
    if (!std::isfinite(p.pan)) p.pan = 0;
    if (!std::isfinite(p.pitchRatio)) p.pitchRatio = 1;
    return p;
}

uint32_t Mixer::ringFramesNeeded(const Voice& voice, int frames) const {
    const Placement place = voice.spatial ? placeVoice(voice, listener_) : Placement{};
    const uint64_t step = stepFor(voice, place.pitchRatio);
    const uint64_t advance = (static_cast<uint64_t>(voice.frac) + step * static_cast<uint64_t>(frames)) >> 32;
    // Covers the index reached after the block and its neighbour, hence the 2, but no more than
    // the ring's limit.
    return static_cast<uint32_t>(std::min<uint64_t>(voice.index + advance + 2, voice.ring->limit));
}

void Mixer::mixVoice(Voice& v, int32_t* mix, int frames) {
    const Placement place = v.spatial ? placeVoice(v, listener_) : Placement{};
    const float pan = v.spatial ? place.pan : (v.pan - 127.5f) / 127.5f;
    const float level = (v.volume / 255.0f) * place.gain * 65536.0f;
    // Panning only lowers the far side: pan 0.5 gives left half and right full level.
    const int gl = static_cast<int>(level * std::min(1.0f, 1.0f - pan));
    const int gr = static_cast<int>(level * std::min(1.0f, 1.0f + pan));
    const uint64_t step = stepFor(v, place.pitchRatio);

    if (v.sample) {
        const SampleData& s = *v.sample;
        if (mixSource(s.frames.data(), s.channels, s.length, v.loop, v, step, gl, gr, mix, frames))
            v.active = false;
        return;
    }

    RingSource& r = *v.ring;
    const uint32_t count = std::min(ringFramesNeeded(v, frames), r.available());
    scratch_.resize(static_cast<size_t>(count) * r.channels);
    r.peek(scratch_.data(), count);
    // The result is ignored because running out of buffered frames may only mean that the ring is
    // late; the rest of the block gets nothing from this voice.
    mixSource(scratch_.data(), r.channels, count, false, v, step, gl, gr, mix, frames);
    // The index counts from readPos, so both move together. An overshoot stays for the next block:
    // 10 frames at a step of 3 end at index 12, which releases 10 and keeps 2.
    const uint32_t consumed = std::min(v.index, count);
    r.readPos += consumed;
    v.index -= consumed;
    if (r.eof && r.available() == 0) v.active = false;
}

void Mixer::render(int16_t* out, int frames) {
    mix_.assign(static_cast<size_t>(frames) * 2, 0);
    for (Voice& v : voices_)
        if (v.active && !v.paused) mixVoice(v, mix_.data(), frames);
    for (int i = 0; i < frames * 2; ++i) out[i] = static_cast<int16_t>(std::clamp(mix_[i], -32768, 32767));
}

}  // namespace host::audio
