#pragma once
// The audio engine both runtimes hold: the audio kit, opened on first use;
// samples, streams and songs loaded by file name; streams played once on a
// voice, closed when that very voice is stopped or given to another sound;
// songs kept by key until the engine closes; and the sound tracks of movies.
// Each runtime wraps the engine's plays in its own objects and handles.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "hostlayer/audio/audio_kit.h"
#include "hostlayer/audio/track_set.h"

class SoundSample;

class AudioEngine {
public:
    // A tracker or MIDI song; its index counts the songs loaded before it.
    struct Song {
        host::audio::Music* music;
        int32_t index;
    };

    // Songs beyond `songLimit` do not load.
    explicit AudioEngine(size_t songLimit = SIZE_MAX) : songLimit_(songLimit) {}
    // An engine over a kit that is open already.
    explicit AudioEngine(std::unique_ptr<host::audio::AudioKit> kit) : kit_(std::move(kit)), openTried_(true) {}
    ~AudioEngine();

    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // The kit, opened by the first call; null when the output cannot open,
    // and the program then runs silent.
    host::audio::AudioKit* open();
    // The kit if it is open.
    host::audio::AudioKit* kit() const { return kit_.get(); }
    // Frees the songs, closes streams, tracks and the kit; the next open()
    // tries the output again.
    void close();

    // Null when the kit is closed or the file does not load.
    host::audio::Sample* loadSample(const std::string& file, bool spatial);
    // Plays a loaded sound with its defaults; `loop` stays with the sample
    // for its later plays.
    host::audio::ChannelId playSample(SoundSample& sound, bool loop, bool paused);

    // A stream of the file decoded as `extension` (hostlayer/movie/music_stream.h).
    host::audio::Stream* openStream(const std::string& file, const std::string& extension);
    // Plays such a stream once on a voice of its own: kNoChannel when it
    // does not open or no voice is free.
    host::audio::ChannelId playStream(const std::string& file, const std::string& extension, bool paused);
    // Stops a voice and closes the stream that this very id started: a
    // stale id names a voice that has been given to another sound since.
    void stopVoice(host::audio::ChannelId channel);

    // The song loaded for `key`, loading `file` on the first ask.
    Song* song(const std::string& key, const std::string& file);
    // The song of an index; null for one not loaded.
    Song* songAt(uint32_t index) const;
    // Plays a song from its start; false when no voice was free.
    bool playSong(host::audio::Music* music, bool loop, bool paused);

    // Movie sound tracks (hostlayer/audio/track_set.h); the kit opens for
    // the first one.
    int playTrack(std::unique_ptr<host::audio::Decoder> decoder);
    void closeTrack(int track);

private:
    struct StreamEntry {
        host::audio::ChannelId channel;
        host::audio::Stream* stream;
    };
    // Closes the stream recorded for the id's voice.
    void closeStreamOn(host::audio::ChannelId channel);

    std::unique_ptr<host::audio::AudioKit> kit_;
    bool openTried_ = false;
    size_t songLimit_ = SIZE_MAX;
    std::unordered_map<int, StreamEntry> streams_;  // by voice
    std::vector<std::unique_ptr<Song>> songs_;
    std::map<std::string, Song*> songsByKey_;
    host::audio::TrackSet tracks_;
};
