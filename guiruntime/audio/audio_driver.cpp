#include "guiruntime/audio/audio_driver.h"

#include <cctype>

#include "guiruntime/module/module_table.h"
#include "hostlayer/audio/decoder.h"
#include "hostlayer/base/path_resolver.h"
#include "hostlayer/movie/music_stream.h"

using host::audio::AudioKit;
using host::audio::ChannelId;
using host::audio::kNoChannel;
using host::audio::voiceIndex;

namespace {

std::string lowerCased(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Songs are told from streams by these parts of the lower-cased name,
// wherever they stand in it.
bool namesSong(const std::string& lowerName) {
    for (const char* part : {".mod", ".s3m", ".xm", ".it", ".mid", ".rmi", ".sgt"})
        if (lowerName.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

// ---- sounds and songs ----

KRSong::KRSong(int32_t slot, host::audio::Music* music) : slot(slot), music(music) {}

KRSong::~KRSong() {
    KRAudioDriver& driver = audioDriver();
    if (driver.kit()) driver.kit()->freeMusic(music);
    driver.songTable_[static_cast<size_t>(slot)] = nullptr;
    std::erase_if(driver.songCache_, [this](const auto& entry) { return entry.second == this; });
}

// ---- the driver ----

KRAudioDriver::KRAudioDriver() {
    init("KRAudioDriver", "Audio", "Native");
}

bool KRAudioDriver::startup() {
    // The kit opens on first use, so that a program without sound never
    // starts the sound device; a kit that cannot open leaves it silent.
    kit_.reset();
    openTried_ = false;
    songTable_.fill(nullptr);
    streamTable_.clear();
    songCache_.clear();
    return true;
}

void KRAudioDriver::shutdown() {
    // Sounds and songs, the module's resources, are gone by now.
    if (kit_) {
        for (const auto& [voice, entry] : streamTable_) kit_->closeStream(entry.stream);
        tracks_.closeAll(*kit_);
    }
    streamTable_.clear();
    songCache_.clear();
    kit_.reset();
}

AudioKit* KRAudioDriver::openKit() {
    if (!kit_ && !openTried_) {
        openTried_ = true;
        kit_ = AudioKit::open();
    }
    return kit_.get();
}

KRSound* KRAudioDriver::loadSound(const std::string& file) {
    AudioKit* kit = openKit();
    if (!kit) return nullptr;
    host::audio::Sample* sample = kit->loadSample(host::resolvePath(file), false);
    if (!sample) return nullptr;
    auto* sound = new KRSound(*kit, sample);
    addResource(sound);
    return sound;
}

int32_t KRAudioDriver::playSound(KRSound* sound, int32_t flags) {
    sound->applyDefaults();
    // Once set, looping stays with the sample for its later plays.
    if (flags & 1) sound->setLoop(true);
    const ChannelId channel = kit_->playSample(sound->sample(), (flags & 2) != 0);
    if (channel == kNoChannel) return 0;
    // The voice belongs to the sample now.
    closeStreamOn(channel);
    return channel;
}

int32_t KRAudioDriver::playMusic(const std::string& file, int32_t flags) {
    if (!openKit()) return 0;
    const std::string key = lowerCased(file);
    if (!namesSong(key)) return playStream(file, flags);
    auto cached = songCache_.find(key);
    KRSong* song = cached != songCache_.end() ? cached->second : loadSong(file);
    if (!song) return 0;
    songCache_[key] = song;
    return playSong(song, flags);
}

KRSong* KRAudioDriver::loadSong(const std::string& file) {
    size_t slot = 0;
    while (slot < songTable_.size() && songTable_[slot]) ++slot;
    if (slot == songTable_.size()) return nullptr;
    host::audio::Music* music = kit_->loadMusic(host::resolvePath(file));
    if (!music) return nullptr;
    kit_->setMusicLooping(music, false);
    auto* song = new KRSong(static_cast<int32_t>(slot), music);
    songTable_[slot] = song;
    addResource(song);
    return song;
}

int32_t KRAudioDriver::playSong(KRSong* song, int32_t flags) {
    kit_->stopMusic(song->music);
    kit_->setMusicLooping(song->music, (flags & 1) != 0);
    kit_->playMusic(song->music);
    if (kit_->isMusicFinished(song->music)) return 0;  // no voice was free
    if (flags & 2) kit_->setMusicPaused(song->music, true);
    return static_cast<int32_t>(static_cast<uint32_t>(song->slot) | kSongFlag);
}

int32_t KRAudioDriver::playStream(const std::string& file, int32_t flags) {
    // The kind of stream by the lower-cased name, as songs are told.
    const std::string extension = host::movie::streamExtension(lowerCased(file));
    host::audio::Stream* stream =
        kit_->openStream(host::movie::openMusicStreamDecoder(host::resolvePath(file), extension));
    if (!stream) return 0;
    const ChannelId channel = kit_->playStream(stream, (flags & 2) != 0);
    if (channel == kNoChannel) {
        kit_->closeStream(stream);
        return 0;
    }
    closeStreamOn(channel);
    streamTable_[voiceIndex(channel)] = {channel, stream};
    return channel;
}

void KRAudioDriver::closeStreamOn(ChannelId channel) {
    auto it = streamTable_.find(voiceIndex(channel));
    if (it == streamTable_.end()) return;
    kit_->closeStream(it->second.stream);
    streamTable_.erase(it);
}

KRSong* KRAudioDriver::songOf(int32_t channel) const {
    const uint32_t value = static_cast<uint32_t>(channel);
    const uint32_t slot = value & ~kSongFlag;
    if (!(value & kSongFlag) || slot >= kSongSlots) return nullptr;
    return songTable_[slot];
}

void KRAudioDriver::stopChannel(int32_t channel) {
    kit_->stop(channel);
    // Only the stream that this very id started: a stale id names a voice
    // that has been given to another sound since.
    auto it = streamTable_.find(voiceIndex(channel));
    if (it == streamTable_.end() || it->second.channel != channel) return;
    kit_->closeStream(it->second.stream);
    streamTable_.erase(it);
}

int32_t KRAudioDriver::playTrack(std::unique_ptr<host::audio::Decoder> decoder) {
    AudioKit* kit = decoder ? openKit() : nullptr;
    return kit ? tracks_.play(*kit, std::move(decoder)) : 0;
}

void KRAudioDriver::closeTrack(int32_t track) {
    if (kit_) tracks_.close(*kit_, track);
}

KRAudioDriver& audioDriver() {
    static KRAudioDriver driver;
    return driver;
}

KRModule& audioDriverModule() {
    return audioDriver();
}
