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

// Mixes up to `frames` output frames of a C-channel source into stereo
// `out`; stops early when a source that does not loop runs out. Gains are
// 16.16 fixed point, positions 32.32. True when the source has run out.
template <int C>
bool mixRun(const int16_t* src, uint32_t length, bool loop, uint32_t& index, uint32_t& frac, uint64_t step,
           int gl, int gr, int32_t* out, int frames) {
    const uint32_t stepInt = static_cast<uint32_t>(step >> 32);
    const uint32_t stepFrac = static_cast<uint32_t>(step);
    int n = 0;
    for (; n < frames; ++n) {
        if (index >= length) {
            if (!loop || length == 0) break;
            index %= length;
        }
        const uint32_t next = index + 1 < length ? index + 1 : (loop ? 0 : index);
        const int f = static_cast<int>(frac >> 17);
        if constexpr (C == 1) {
            const int s0 = src[index];
            const int s = s0 + (((src[next] - s0) * f) >> 15);
            out[2 * n] += (s * gl) >> 16;
            out[2 * n + 1] += (s * gr) >> 16;
        } else {
            const int l0 = src[2 * index], r0 = src[2 * index + 1];
            const int l = l0 + (((src[2 * next] - l0) * f) >> 15);
            const int r = r0 + (((src[2 * next + 1] - r0) * f) >> 15);
            out[2 * n] += (l * gl) >> 16;
            out[2 * n + 1] += (r * gr) >> 16;
        }
        const uint32_t before = frac;
        frac += stepFrac;
        index += stepInt + (frac < before ? 1 : 0);
    }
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
    return static_cast<uint64_t>(hz * 4294967296.0 / kMixRate);
}

}  // namespace

Placement placeVoice(const Voice& voice, const Listener& listener) {
    Placement p;
    const float unitsPerMetre = listener.distanceFactor > 0 ? listener.distanceFactor : 1;
    const Vec3 d = sub(voice.position, listener.position);
    const float distance = std::sqrt(dot(d, d));
    if (!(distance > 1e-6f)) return p;

    const float metres = distance / unitsPerMetre;
    const float rolloff = std::max(listener.rolloff, 0.0f);
    if (metres > kMinDistance) p.gain = kMinDistance / (kMinDistance + rolloff * (metres - kMinDistance));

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
    return static_cast<uint32_t>(std::min<uint64_t>(voice.index + advance + 2, RingSource::kCapacity));
}

void Mixer::mixVoice(Voice& v, int32_t* mix, int frames) {
    const Placement place = v.spatial ? placeVoice(v, listener_) : Placement{};
    const float pan = v.spatial ? place.pan : (v.pan - 127.5f) / 127.5f;
    const float level = (v.volume / 255.0f) * place.gain * 65536.0f;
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
    mixSource(scratch_.data(), r.channels, count, false, v, step, gl, gr, mix, frames);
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
