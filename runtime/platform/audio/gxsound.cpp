/*
 * Plays a loaded sample through the audio object, which picks the channel; the sound holds a plain
 * pointer to that object and must not be played after it is gone.
 */
#include "runtime/platform/audio/gxsound.h"

#include "runtime/platform/audio/gxaudio.h"

gxSound::gxSound(gxAudio* audio, host::audio::Sample* sample) : SoundSample(audio->kit(), sample), audio_(audio) {}

gxChannel* gxSound::play() {
    return audio_->playSound(*this);
}

gxChannel* gxSound::play3d(const float position[3], const float velocity[3]) {
    // play() hands over the whole sound, but here the raw sample is passed on, so the defaults
    // must be applied beforehand.
    applyDefaults();
    return audio_->play3dSound(sample(), position, velocity);
}
