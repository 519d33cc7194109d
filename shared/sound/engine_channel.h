#pragma once
// What the channel commands do to a play of the audio engine: to a voice (a
// played sample or stream, by its channel id) or to a song. Volumes and pans
// come as programs give them and are clamped to the kit's scale.
#include "hostlayer/audio/audio_kit.h"
#include "shared/sound/audio_engine.h"

struct EngineChannel {
    AudioEngine& engine;
    host::audio::ChannelId id = host::audio::kNoChannel;
    host::audio::Music* music = nullptr;  // set for a song

    // Stopping a voice also closes the stream that this very id started.
    void stop() const;
    void setPaused(bool paused) const;
    // A song has no pitch or pan of its own: those calls do nothing.
    void setPitch(int hz) const;
    void setVolume(float volume) const;
    void setPan(float pan) const;
    bool isPlaying() const;
};
