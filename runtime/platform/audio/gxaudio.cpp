/*
 * Plays sounds, music and CD tracks through one audio engine and hands out channel objects for
 * them. A sound first gets a channel id from the engine and only then a wrapper from a ring of
 * reusable slots, while music keeps one channel per name and the CD a single one throughout. New
 * channels are registered through addChannel and deleted by the destructor; the slots and the
 * music cache merely point at them. Loaded sounds are held separately, until they are freed or the
 * object is destroyed.
 */
#include "runtime/platform/audio/gxaudio.h"

#include "hostlayer/audio/decoder.h"
#include "hostlayer/movie/music_stream.h"
#include "runtime/platform/audio/gxchannel.h"
#include "runtime/platform/audio/gxsound.h"

using host::audio::ChannelId;
using host::audio::kNoChannel;
using host::audio::Vec3;

namespace {

constexpr size_t kInitialPoolSize = 4096;

Vec3 vec(const float v[3]) {
    return {v[0], v[1], v[2]};
}

}  // namespace

gxAudio::gxAudio(AudioHost* host, std::unique_ptr<host::audio::AudioKit> kit)
    : host_(host), engine_(std::move(kit)), pool_(kInitialPoolSize, nullptr) {
    cdChannel_ = new gxCDChannel(engine_);
    addChannel(cdChannel_);
}

gxAudio::~gxAudio() {
    // Channels are built on the engine, so they go before it closes, newest first. The pool and
    // the music cache point at these same objects and are therefore only cleared.
    for (auto it = channels_.rbegin(); it != channels_.rend(); ++it) delete *it;
    channels_.clear();
    liveChannels_.clear();
    sounds_.freeAll();
    pool_.clear();
    musicCache_.clear();
    engine_.close();
}

void gxAudio::addChannel(gxChannel* channel) {
    channels_.push_back(channel);
    liveChannels_.insert(channel);
}

// Goes round the ring at most once from nextSlot_ and takes the first slot that is empty or no
// longer playing. A reused slot keeps its object, so a pointer held from a finished sound then
// refers to the new one.
gxChannel* gxAudio::allocChannel(ChannelId channel) {
    gxSoundChannel* taken = nullptr;
    for (size_t n = 0; n < pool_.size() && !taken; ++n) {
        gxSoundChannel*& slot = pool_[nextSlot_];
        nextSlot_ = (nextSlot_ + 1) % pool_.size();
        if (!slot) {
            slot = new gxSoundChannel(engine_);
            addChannel(slot);
            taken = slot;
        } else if (!slot->isPlaying()) {
            taken = slot;
        }
    }
    if (!taken) {
        // Every slot is busy: double the pool and take its first new slot.
        const size_t oldSize = pool_.size();
        pool_.resize(oldSize * 2, nullptr);
        taken = pool_[oldSize] = new gxSoundChannel(engine_);
        addChannel(taken);
        // With 4096 busy slots the pool grows to 8192, slot 4096 is taken and the next search
        // starts at 4097, among the empty ones.
        nextSlot_ = oldSize + 1;
    }
    taken->setChannel(channel);
    return taken;
}

gxChannel* gxAudio::playSound(SoundSample& sound) {
    const ChannelId channel = engine_.playSample(sound, false, false);
    return channel == kNoChannel ? nullptr : allocChannel(channel);
}

gxChannel* gxAudio::play3dSound(host::audio::Sample* sample, const float position[3], const float velocity[3]) {
    const ChannelId channel = kit().playSample(sample, true);
    if (channel == kNoChannel) return nullptr;
    // Position and velocity are set before the channel is unpaused, so that the sound is not heard
    // from the wrong place first.
    kit().set3dAttributes(channel, vec(position), vec(velocity));
    kit().setPaused(channel, false);
    return allocChannel(channel);
}

gxSound* gxAudio::loadSound(const std::string& name, bool use3d) {
    host::audio::Sample* sample = engine_.loadSample(name, use3d);
    if (!sample) return nullptr;
    gxSound* sound = new gxSound(this, sample);
    sounds_.insert(sound);
    return sound;
}

void gxAudio::freeSound(gxSound* sound) {
    // A pointer that is not in the set is ignored and never dereferenced.
    if (!sounds_.erase(sound)) return;
    delete sound;
}

gxChannel* gxAudio::verifyChannel(gxChannel* channel) const {
    return liveChannels_.contains(channel) ? channel : nullptr;
}

gxChannel* gxAudio::playMusic(const std::string& name, int mode) {
    auto cached = musicCache_.find(name);
    if (cached != musicCache_.end()) {
        cached->second->play();
        return cached->second;
    }
    gxReplayableChannel* channel = nullptr;
    const std::string extension = host::movie::streamExtension(name);
    if (!extension.empty()) {
        host::audio::Stream* stream = engine_.openStream(name, extension);
        if (!stream) return nullptr;
        channel = new gxStreamChannel(engine_, stream);
    } else {
        const AudioEngine::Song* song = engine_.song(name, name);
        if (!song) return nullptr;
        channel = new gxMusicChannel(engine_, song->music);
        channel->play();
    }
    addChannel(channel);
    // Reached only when opening succeeded, so a name that failed is tried afresh on the next call.
    musicCache_[name] = channel;
    return channel;
}

// Modes: 2 looped, 3 continuing through the following tracks, any other once.
gxChannel* gxAudio::playCDTrack(int track, int mode) {
    using host::audio::CdPlayMode;
    cdChannel_->play(track, mode == 2 ? CdPlayMode::Looped : mode == 3 ? CdPlayMode::Continuing : CdPlayMode::Once);
    return cdChannel_;
}

int gxAudio::playTrack(std::unique_ptr<host::audio::Decoder> decoder) {
    return engine_.playTrack(std::move(decoder));
}

void gxAudio::closeTrack(int track) {
    engine_.closeTrack(track);
}

void gxAudio::set3dOptions(float rolloff, float doppler, float distance) {
    kit().set3dRolloffFactor(rolloff);
    kit().set3dDopplerFactor(doppler);
    kit().set3dDistanceFactor(distance);
}

void gxAudio::set3dListener(const float position[3], const float velocity[3], const float forward[3],
                            const float up[3]) {
    kit().set3dListener(vec(position), vec(velocity), vec(forward), vec(up));
}
