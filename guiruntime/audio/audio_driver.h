#pragma once
// The audio driver of Launcher: the audio kit's lifetime, loaded sounds,
// songs in 4096 slots with a cache by lower-cased file name, and the stream
// last started on each voice.
//
// Channel handles: a value > 0 is a kit channel id (its voice in the low
// 13 bits, a reuse count above them, so an id kept after its voice was
// reused reaches nothing); a song is its slot | 0x80000000; 0 is failure.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "guiruntime/module/krmodule.h"
#include "guiruntime/object/krresource.h"
#include "hostlayer/audio/audio_kit.h"
#include "hostlayer/audio/track_set.h"
#include "shared/sound/sound_sample.h"

class KRSound final : public KRResource, public SoundSample {
public:
    KRSound(host::audio::AudioKit& kit, host::audio::Sample* sample) : SoundSample(kit, sample) {}
};

class KRSong final : public KRResource {
public:
    KRSong(int32_t slot, host::audio::Music* music);
    ~KRSong() override;  // frees the music, clears the slot

    int32_t slot;
    host::audio::Music* music;
};

class KRAudioDriver final : public KRModule {
public:
    static constexpr int kSongSlots = 0x1000;
    static constexpr uint32_t kSongFlag = 0x80000000u;

    KRAudioDriver();
    bool startup() override;
    void shutdown() override;

    // The kit, opened by the first command that loads or plays; null when
    // the output cannot open, and the program then runs silent.
    host::audio::AudioKit* openKit();
    // The kit if it is open.
    host::audio::AudioKit* kit() { return kit_.get(); }

    KRSound* loadSound(const std::string& file);
    int32_t playSound(KRSound* sound, int32_t flags);
    int32_t playMusic(const std::string& file, int32_t flags);

    // The song of a song handle; null for anything else or a free slot.
    KRSong* songOf(int32_t channel) const;
    // Stops a voice and closes the stream that it plays, if any.
    void stopChannel(int32_t channel);

    // Movie sound tracks (hostlayer/audio/track_set.h); the kit opens for
    // the first one.
    int32_t playTrack(std::unique_ptr<host::audio::Decoder> decoder);
    void closeTrack(int32_t track);

private:
    friend class KRSong;
    struct StreamEntry {
        host::audio::ChannelId channel;
        host::audio::Stream* stream;
    };

    KRSong* loadSong(const std::string& file);
    int32_t playSong(KRSong* song, int32_t flags);
    int32_t playStream(const std::string& file, int32_t flags);
    // Closes the stream recorded for the id's voice.
    void closeStreamOn(host::audio::ChannelId channel);

    std::unique_ptr<host::audio::AudioKit> kit_;
    bool openTried_ = false;
    std::array<KRSong*, kSongSlots> songTable_{};
    std::unordered_map<int, StreamEntry> streamTable_;  // by voice
    std::map<std::string, KRSong*> songCache_;
    host::audio::TrackSet tracks_;
};

KRAudioDriver& audioDriver();
