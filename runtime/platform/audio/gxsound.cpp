#include "runtime/platform/audio/gxsound.h"

#include "runtime/platform/audio/gxaudio.h"
#include "runtime/platform/audio/gxchannel.h"

gxSound::gxSound(gxAudio* audio, host::audio::Sample* sample) : audio_(audio), sample_(sample) {
    const host::audio::SampleDefaults d = audio_->kit().sampleDefaults(sample_);
    frequency_ = d.frequency;
    volume_ = d.volume;
    pan_ = d.pan;
    priority_ = d.priority;
}

gxSound::~gxSound() {
    audio_->kit().freeSample(sample_);
}

void gxSound::applyDefaults() {
    if (clean_) return;
    audio_->kit().setSampleDefaults(sample_, {frequency_, volume_, pan_, priority_});
    clean_ = true;
}

gxChannel* gxSound::play() {
    applyDefaults();
    return audio_->playSound(sample_);
}

gxChannel* gxSound::play3d(const float position[3], const float velocity[3]) {
    applyDefaults();
    return audio_->play3dSound(sample_, position, velocity);
}

void gxSound::setLoop(bool loop) {
    audio_->kit().setSampleLoop(sample_, loop);
}

void gxSound::setPitch(int hz) {
    frequency_ = hz;
    clean_ = false;
}

void gxSound::setVolume(float volume) {
    volume_ = volumeToKit(volume);
    clean_ = false;
}

void gxSound::setPan(float pan) {
    pan_ = panToKit(pan);
    clean_ = false;
}
