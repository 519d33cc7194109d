#pragma once
// One loaded sample of the audio object, played on its channel pool.
#include "shared/sound/sound_sample.h"

class gxAudio;
class gxChannel;

class gxSound : public SoundSample {
public:
    gxSound(gxAudio* audio, host::audio::Sample* sample);

    gxChannel* play();
    gxChannel* play3d(const float position[3], const float velocity[3]);

private:
    gxAudio* audio_;
};
