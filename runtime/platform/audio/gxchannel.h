#pragma once
// Playing sounds behind one interface: samples on voices of the audio
// engine, streamed files, tracker music and the CD's tracks. Channel objects
// live until the audio object dies; sound channels are reused for later
// sounds.
#include "hostlayer/audio/audio_kit.h"
#include "hostlayer/audio/cd_audio.h"
#include "shared/sound/engine_channel.h"

class gxChannel {
public:
    virtual ~gxChannel() = default;
    virtual void stop() = 0;
    virtual void setPaused(bool paused) = 0;
    virtual void setPitch(int hz) = 0;
    virtual void setVolume(float volume) = 0;  // 0..1
    virtual void setPan(float pan) = 0;        // -1 left .. 1 right
    virtual void set3d(const float position[3], const float velocity[3]) = 0;
    virtual bool isPlaying() = 0;
    // Changes whenever the channel object starts another play, so a holder
    // can tell its own play from a later one on a reused channel.
    virtual unsigned playSerial() const { return 0; }
};

// Stream and music channels can be played again from their beginning.
class gxReplayableChannel : public gxChannel {
public:
    virtual void play() = 0;
};

// A channel that plays on one voice of the engine at a time: pause, pitch,
// volume, pan and the playing question go to that voice.
template <class Base>
class gxVoiceChannel : public Base {
public:
    void setPaused(bool paused) override { voice().setPaused(paused); }
    void setPitch(int hz) override { voice().setPitch(hz); }
    void setVolume(float volume) override { voice().setVolume(volume); }
    void setPan(float pan) override { voice().setPan(pan); }
    bool isPlaying() override { return voice().isPlaying(); }

protected:
    explicit gxVoiceChannel(AudioEngine& engine) : engine_(engine) {}
    EngineChannel voice() const { return {engine_, channel_}; }

    AudioEngine& engine_;
    host::audio::ChannelId channel_ = host::audio::kNoChannel;
};

class gxSoundChannel final : public gxVoiceChannel<gxChannel> {
public:
    explicit gxSoundChannel(AudioEngine& engine) : gxVoiceChannel(engine) {}
    void stop() override { voice().stop(); }
    void set3d(const float position[3], const float velocity[3]) override;

    unsigned playSerial() const override { return serial_; }

    void setChannel(host::audio::ChannelId channel) {
        channel_ = channel;
        ++serial_;
    }

private:
    unsigned serial_ = 0;
};

class gxStreamChannel final : public gxVoiceChannel<gxReplayableChannel> {
public:
    gxStreamChannel(AudioEngine& engine, host::audio::Stream* stream);
    ~gxStreamChannel() override;
    void stop() override;
    void set3d(const float[3], const float[3]) override {}
    void play() override;

private:
    host::audio::Stream* stream_;
};

class gxMusicChannel final : public gxReplayableChannel {
public:
    // The music is the engine's song.
    gxMusicChannel(AudioEngine& engine, host::audio::Music* music) : engine_(engine), music_(music) {}
    void stop() override;
    void setPaused(bool paused) override;
    void setPitch(int) override {}
    void setVolume(float volume) override;
    void setPan(float) override {}
    void set3d(const float[3], const float[3]) override {}
    bool isPlaying() override;
    void play() override;

private:
    EngineChannel song() const { return {engine_, host::audio::kNoChannel, music_}; }

    AudioEngine& engine_;
    host::audio::Music* music_;
};

// The CD: a track (or the tracks from it on) read from the drive while it
// plays on a voice of its own. The volume stays with the CD for the tracks
// played later. Asked whether it plays, the CD channel always says yes.
class gxCDChannel final : public gxVoiceChannel<gxChannel> {
public:
    explicit gxCDChannel(AudioEngine& engine) : gxVoiceChannel(engine) {}
    ~gxCDChannel() override;
    // Stops what plays and starts the track; no drive, no disc or no such
    // track plays nothing.
    void play(int track, host::audio::CdPlayMode mode);
    void stop() override;
    void setPitch(int) override {}
    void setVolume(float volume) override;
    void setPan(float) override {}
    void set3d(const float[3], const float[3]) override {}
    bool isPlaying() override { return true; }

private:
    host::audio::Stream* stream_ = nullptr;
    float volume_ = 1;
};
