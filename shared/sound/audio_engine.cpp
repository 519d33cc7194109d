/*
 * Loads and plays samples, streams and songs through one audio kit. Loading opens the kit on
 * demand, while playing a loaded sample or song and stopping a voice need it open already. Streams
 * are recorded by voice, so the next sound on that voice can find and close the one it displaces.
 * Songs are owned by a vector, and the key map only points into it.
 */
#include "shared/sound/audio_engine.h"

#include "hostlayer/audio/decoder.h"
#include "hostlayer/base/path_resolver.h"
#include "hostlayer/movie/music_stream.h"
#include "shared/sound/sound_sample.h"

using host::audio::AudioKit;
using host::audio::ChannelId;
using host::audio::kNoChannel;
using host::audio::voiceIndex;

AudioEngine::~AudioEngine() {
    close();
}

AudioKit* AudioEngine::open() {
    // A failed attempt is remembered, so later calls return null without trying the output again
    // for each sound.
    if (!kit_ && !openTried_) {
        openTried_ = true;
        kit_ = AudioKit::open();
    }
    return kit_.get();
}

void AudioEngine::close() {
    if (kit_) {
        // Everything the kit handed out goes back to it here, before kit_ is reset below; clearing
        // the containers only forgets the pointers.
        for (const auto& song : songs_) kit_->freeMusic(song->music);
        for (const auto& [voice, entry] : streams_) kit_->closeStream(entry.stream);
        tracks_.closeAll(*kit_);
    }
    songs_.clear();
    songsByKey_.clear();
    streams_.clear();
    kit_.reset();
    openTried_ = false;
}

host::audio::Sample* AudioEngine::loadSample(const std::string& file, bool spatial) {
    AudioKit* kit = open();
    return kit ? kit->loadSample(host::resolvePath(file), spatial) : nullptr;
}

ChannelId AudioEngine::playSample(SoundSample& sound, bool loop, bool paused) {
    sound.applyDefaults();
    if (loop) sound.setLoop(true);
    const ChannelId channel = kit_->playSample(sound.sample(), paused);
    // The voice belongs to the sample now.
    if (channel != kNoChannel) closeStreamOn(channel);
    return channel;
}

host::audio::Stream* AudioEngine::openStream(const std::string& file, const std::string& extension) {
    AudioKit* kit = open();
    return kit ? kit->openStream(host::movie::openMusicStreamDecoder(host::resolvePath(file), extension)) : nullptr;
}

ChannelId AudioEngine::playStream(const std::string& file, const std::string& extension, bool paused) {
    host::audio::Stream* stream = openStream(file, extension);
    if (!stream) return kNoChannel;
    const ChannelId channel = kit_->playStream(stream, paused);
    // Without a voice the stream gets no entry in streams_, so nothing later would close it.
    if (channel == kNoChannel) {
        kit_->closeStream(stream);
        return kNoChannel;
    }
    // An older stream may still be recorded for this voice; the assignment below would overwrite
    // its pointer and leave it open.
    closeStreamOn(channel);
    streams_[voiceIndex(channel)] = {channel, stream};
    return channel;
}

void AudioEngine::closeStreamOn(ChannelId channel) {
    auto it = streams_.find(voiceIndex(channel));
    if (it == streams_.end()) return;
    kit_->closeStream(it->second.stream);
    streams_.erase(it);
}

void AudioEngine::stopVoice(ChannelId channel) {
    kit_->stop(channel);
    auto it = streams_.find(voiceIndex(channel));
    // The lookup is by voice, so it can find a newer stream. If one id started a stream on voice 3
    // and a second id has since taken that voice, stopping the first must leave the second's entry
    // alone.
    if (it == streams_.end() || it->second.channel != channel) return;
    kit_->closeStream(it->second.stream);
    streams_.erase(it);
}

AudioEngine::Song* AudioEngine::song(const std::string& key, const std::string& file) {
    auto cached = songsByKey_.find(key);
    if (cached != songsByKey_.end()) return cached->second;
    AudioKit* kit = open();
    // The limit counts loaded songs only: with a limit of 2 a third key gives null, while the
    // first two are still answered from the map above.
    if (!kit || songs_.size() >= songLimit_) return nullptr;
    host::audio::Music* music = kit->loadMusic(host::resolvePath(file));
    if (!music) return nullptr;
    // The size before the push is the new song's position, so the first song gets index 0 and
    // songAt can use it directly. Each Song has its own allocation, which keeps the map's pointers
    // valid when the vector grows.
    songs_.push_back(std::make_unique<Song>(Song{music, static_cast<int32_t>(songs_.size())}));
    return songsByKey_[key] = songs_.back().get();
}

AudioEngine::Song* AudioEngine::songAt(uint32_t index) const {
    return index < songs_.size() ? songs_[index].get() : nullptr;
}

bool AudioEngine::playSong(host::audio::Music* music, bool loop, bool paused) {
    kit_->stopMusic(music);
    kit_->setMusicLooping(music, loop);
    kit_->playMusic(music);
    // A song that already counts as finished right after its start never got a voice.
    if (kit_->isMusicFinished(music)) return false;
    if (paused) kit_->setMusicPaused(music, true);
    return true;
}

int AudioEngine::playTrack(std::unique_ptr<host::audio::Decoder> decoder) {
    AudioKit* kit = decoder ? open() : nullptr;
    return kit ? tracks_.play(*kit, std::move(decoder)) : 0;
}

void AudioEngine::closeTrack(int track) {
    if (kit_) tracks_.close(*kit_, track);
}
