#pragma once
// One loaded sample of the audio kit with the pitch, volume and pan that its
// next play uses: the sound object of both runtimes. The defaults reach the
// kit only when a play asks for them, so that setting them costs nothing.
#include "hostlayer/audio/audio_kit.h"

class SoundSample {
public:
    SoundSample(host::audio::AudioKit& kit, host::audio::Sample* sample);
    ~SoundSample();  // frees the sample

    SoundSample(const SoundSample&) = delete;
    SoundSample& operator=(const SoundSample&) = delete;

    host::audio::AudioKit& kit() const { return kit_; }
    host::audio::Sample* sample() const { return sample_; }

    // Once set, looping stays with the sample for its later plays.
    void setLoop(bool loop);
    // Defaults for later plays; what plays already is not changed.
    void setPitch(int hz);
    void setVolume(float volume);  // 0..1
    void setPan(float pan);        // -1..1

    // Hands changed defaults to the kit before a play.
    void applyDefaults();

private:
    host::audio::AudioKit& kit_;
    host::audio::Sample* sample_;
    bool clean_ = true;  // the defaults below equal the kit's
    host::audio::SampleDefaults defaults_;
};
