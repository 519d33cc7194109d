/*
 * Keeps a sample's pitch, volume and pan in a local copy that applyDefaults sends to the kit in
 * one call, and only after a setter has changed it. Looping bypasses the copy.
 */
#include "shared/sound/sound_sample.h"

#include "hostlayer/audio/levels.h"

// Starting from the kit's values lets one setter change its field without disturbing the others.
SoundSample::SoundSample(host::audio::AudioKit& kit, host::audio::Sample* sample)
    : kit_(kit), sample_(sample), defaults_(kit.sampleDefaults(sample)) {}

SoundSample::~SoundSample() {
    kit_.freeSample(sample_);
}

void SoundSample::setLoop(bool loop) {
    kit_.setSampleLoop(sample_, loop);
}

void SoundSample::setPitch(int hz) {
    defaults_.frequency = hz;
    clean_ = false;
}

void SoundSample::setVolume(float volume) {
    defaults_.volume = host::audio::volumeToKit(volume);
    clean_ = false;
}

void SoundSample::setPan(float pan) {
    defaults_.pan = host::audio::panToKit(pan);
    clean_ = false;
}

void SoundSample::applyDefaults() {
    if (clean_) return;
    kit_.setSampleDefaults(sample_, defaults_);
    clean_ = true;
}
