#pragma once
// What the channel commands do to the kit: to a voice (a played sample or
// stream, by its channel id) and to a song. Volumes and pans come as
// programs give them and are clamped to the kit's scale.
#include "hostlayer/audio/audio_kit.h"
#include "hostlayer/audio/levels.h"

struct KitVoice {
    host::audio::AudioKit& kit;
    host::audio::ChannelId id;

    void stop() const { kit.stop(id); }
    void setPaused(bool paused) const { kit.setPaused(id, paused); }
    void setPitch(int hz) const { kit.setFrequency(id, hz); }
    void setVolume(float volume) const { kit.setVolume(id, host::audio::volumeToKit(volume)); }
    void setPan(float pan) const { kit.setPan(id, host::audio::panToKit(pan)); }
    bool isPlaying() const { return kit.isPlaying(id); }
};

// A song has no pitch or pan of its own: those calls do nothing.
struct KitSong {
    host::audio::AudioKit& kit;
    host::audio::Music* music;

    void stop() const { kit.stopMusic(music); }
    void setPaused(bool paused) const { kit.setMusicPaused(music, paused); }
    void setPitch(int) const {}
    void setVolume(float volume) const { kit.setMusicVolume(music, host::audio::volumeToKit(volume)); }
    void setPan(float) const {}
    bool isPlaying() const { return !kit.isMusicFinished(music); }
};
