#pragma once
// Values shared by the audio kit's interface and its parts.
#include <cstdint>

namespace host::audio {

// Every output mixes stereo 16-bit frames at this rate.
constexpr int kMixRate = 44100;

// Voice frequencies are kept within this range (Hz).
constexpr int kMinFrequency = 100;
constexpr int kMaxFrequency = 705600;

// Software voices that can sound at once.
constexpr int kVoiceCount = 8192;

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// A playing voice: the voice index in the low bits and the generation of
// that voice above them, so that an id kept after its sound ended never
// reaches the sound that reuses the voice. Always positive; -1 is none.
using ChannelId = int32_t;
constexpr ChannelId kNoChannel = -1;

// The voice that an id names, whatever its generation.
inline int voiceIndex(ChannelId id) {
    return id & (kVoiceCount - 1);
}

// A sample's defaults, given to each voice that plays it.
struct SampleDefaults {
    int frequency = kMixRate;  // Hz
    int volume = 255;          // 0..255
    int pan = 128;             // 0 left .. 255 right
    int priority = 128;        // 0..255
};

}  // namespace host::audio
