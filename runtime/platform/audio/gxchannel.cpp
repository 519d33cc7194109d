#include "runtime/platform/audio/gxchannel.h"

using host::audio::AudioKit;
using host::audio::Vec3;

// ---- sound channels ----

void gxSoundChannel::stop() {
    kit_.stop(channel_);
}

void gxSoundChannel::setPaused(bool paused) {
    kit_.setPaused(channel_, paused);
}

void gxSoundChannel::setPitch(int hz) {
    kit_.setFrequency(channel_, hz);
}

void gxSoundChannel::setVolume(float volume) {
    kit_.setVolume(channel_, volumeToKit(volume));
}

void gxSoundChannel::setPan(float pan) {
    kit_.setPan(channel_, panToKit(pan));
}

void gxSoundChannel::set3d(const float position[3], const float velocity[3]) {
    kit_.set3dAttributes(channel_, Vec3{position[0], position[1], position[2]},
                         Vec3{velocity[0], velocity[1], velocity[2]});
}

bool gxSoundChannel::isPlaying() {
    return kit_.isPlaying(channel_);
}

// ---- stream channels ----

gxStreamChannel::gxStreamChannel(AudioKit& kit, host::audio::Stream* stream) : kit_(kit), stream_(stream) {
    channel_ = kit_.playStream(stream_);
}

gxStreamChannel::~gxStreamChannel() {
    kit_.closeStream(stream_);
}

void gxStreamChannel::stop() {
    kit_.stopStream(stream_);
    channel_ = host::audio::kNoChannel;
}

void gxStreamChannel::setPaused(bool paused) {
    kit_.setPaused(channel_, paused);
}

void gxStreamChannel::setPitch(int hz) {
    kit_.setFrequency(channel_, hz);
}

void gxStreamChannel::setVolume(float volume) {
    kit_.setVolume(channel_, volumeToKit(volume));
}

void gxStreamChannel::setPan(float pan) {
    kit_.setPan(channel_, panToKit(pan));
}

bool gxStreamChannel::isPlaying() {
    return kit_.isPlaying(channel_);
}

void gxStreamChannel::play() {
    stop();
    channel_ = kit_.playStream(stream_);
}

// ---- music channels ----

gxMusicChannel::~gxMusicChannel() {
    kit_.freeMusic(music_);
}

void gxMusicChannel::stop() {
    kit_.stopMusic(music_);
}

void gxMusicChannel::setPaused(bool paused) {
    kit_.setMusicPaused(music_, paused);
}

void gxMusicChannel::setVolume(float volume) {
    kit_.setMusicVolume(music_, volumeToKit(volume));
}

bool gxMusicChannel::isPlaying() {
    return !kit_.isMusicFinished(music_);
}

void gxMusicChannel::play() {
    kit_.playMusic(music_);
}
