/*
 * Carries the calls of the different channel kinds to the audio kit or the engine's voices. A
 * stream or CD channel pairs an open stream, which it must close, with the id of the voice playing
 * it. The two change together: stopping sets the id to kNoChannel, so that later pause or volume
 * calls do not reach the old voice. Music channels keep no voice id and go through the engine's
 * song instead.
 */
#include "runtime/platform/audio/gxchannel.h"

using host::audio::Vec3;

// ---- sound channels ----

void gxSoundChannel::set3d(const float position[3], const float velocity[3]) {
    engine_.kit()->set3dAttributes(channel_, Vec3{position[0], position[1], position[2]},
                                   Vec3{velocity[0], velocity[1], velocity[2]});
}

// ---- stream channels ----

gxStreamChannel::gxStreamChannel(AudioEngine& engine, host::audio::Stream* stream)
    : gxVoiceChannel(engine), stream_(stream) {
    channel_ = engine_.kit()->playStream(stream_);
}

gxStreamChannel::~gxStreamChannel() {
    engine_.kit()->closeStream(stream_);
}

void gxStreamChannel::stop() {
    engine_.kit()->stopStream(stream_);
    channel_ = host::audio::kNoChannel;
}

void gxStreamChannel::play() {
    // The earlier play ends first, so that its voice id is not overwritten while it still sounds.
    stop();
    channel_ = engine_.kit()->playStream(stream_);
}

// ---- music channels ----

void gxMusicChannel::stop() {
    song().stop();
}

void gxMusicChannel::setPaused(bool paused) {
    song().setPaused(paused);
}

void gxMusicChannel::setVolume(float volume) {
    song().setVolume(volume);
}

bool gxMusicChannel::isPlaying() {
    return song().isPlaying();
}

// Main's songs loop.
void gxMusicChannel::play() {
    engine_.playSong(music_, true, false);
}

// ---- the CD ----

gxCDChannel::~gxCDChannel() {
    stop();
}

void gxCDChannel::play(int track, host::audio::CdPlayMode mode) {
    stop();
    host::audio::AudioKit& kit = *engine_.kit();
    stream_ = kit.openStream(host::audio::openCdTrackDecoder(track, mode));
    // After stop() a failed open leaves a null stream and kNoChannel, so the CD is simply silent.
    if (!stream_) return;
    // Started paused, so that not a frame sounds before the volume is set.
    channel_ = kit.playStream(stream_, true);
    voice().setVolume(volume_);
    voice().setPaused(false);
}

// Closing the stream lets the drive go.
void gxCDChannel::stop() {
    // A second stop, such as the destructor's after an explicit one, ends here, so the stream is
    // closed once.
    if (!stream_) return;
    engine_.kit()->closeStream(stream_);
    stream_ = nullptr;
    channel_ = host::audio::kNoChannel;
}

void gxCDChannel::setVolume(float volume) {
    // Kept even while nothing plays, because play() gives this value to the next track's voice.
    volume_ = volume;
    voice().setVolume(volume);
}
