#pragma once
// The software mixer: voices that play samples or ring sources, resampled
// with linear interpolation, scaled by volume, pan and 3D placement, and
// summed into stereo frames at the mixing rate.
#include <cstdint>
#include <vector>

#include "hostlayer/audio/audio_types.h"
#include "hostlayer/audio/decoder.h"
#include "hostlayer/audio/ring_source.h"

namespace host::audio {

struct Voice {
    uint32_t generation = 0;
    bool active = false;
    bool paused = false;
    const SampleData* sample = nullptr;  // either a sample ...
    bool loop = false;
    RingSource* ring = nullptr;  // ... or a ring source
    uint32_t index = 0;          // source frame (for rings: past the read position)
    uint32_t frac = 0;           // fraction of a frame, 1/2^32
    int frequency = kMixRate;
    int volume = 255;
    int pan = 128;
    bool spatial = false;
    Vec3 position, velocity;
};

// The listener and the 3D factors.
struct Listener {
    Vec3 position, velocity;
    Vec3 forward{0, 0, 1};
    Vec3 up{0, 1, 0};
    float rolloff = 1;
    float doppler = 1;
    float distanceFactor = 1;  // units per metre
};

// What the listener makes of a spatial voice.
struct Placement {
    float gain = 1;       // distance attenuation, 0..1
    float pan = 0;        // -1 left .. 1 right
    float pitchRatio = 1; // Doppler shift
};
Placement placeVoice(const Voice& voice, const Listener& listener);

class Mixer {
public:
    Mixer() : voices_(kVoiceCount) {}

    std::vector<Voice>& voices() { return voices_; }
    Listener& listener() { return listener_; }

    // Source frames, from the read position, that a ring voice needs for the
    // next `frames` output frames.
    uint32_t ringFramesNeeded(const Voice& voice, int frames) const;

    // Mixes `frames` stereo frames into out. Ring voices take what their
    // rings hold; a ring that runs dry before its end leaves silence.
    void render(int16_t* out, int frames);

private:
    void mixVoice(Voice& voice, int32_t* mix, int frames);

    std::vector<Voice> voices_;
    Listener listener_;
    std::vector<int32_t> mix_;
    std::vector<int16_t> scratch_;
};

}  // namespace host::audio
