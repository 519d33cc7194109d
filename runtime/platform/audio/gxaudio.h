#pragma once
// The audio object: Main's objects over the audio engine
// (shared/sound/audio_engine.h): loaded sounds, a pool of sound channels
// that is reused round robin, the music and CD channels, and the 3D
// listener.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hostlayer/audio/audio_kit.h"
#include "shared/handles/handle_registry.h"
#include "shared/sound/audio_engine.h"

class AudioHost;
class gxSound;
class SoundSample;
class gxChannel;
class gxSoundChannel;
class gxReplayableChannel;
class gxCDChannel;

class gxAudio {
public:
    gxAudio(AudioHost* host, std::unique_ptr<host::audio::AudioKit> kit);
    ~gxAudio();

    host::audio::AudioKit& kit() { return *engine_.kit(); }

    gxChannel* playSound(SoundSample& sound);
    gxChannel* play3dSound(host::audio::Sample* sample, const float position[3], const float velocity[3]);

    gxSound* loadSound(const std::string& name, bool use3d);
    void freeSound(gxSound* sound);
    const HandleRegistry<gxSound>& sounds() const { return sounds_; }

    // A channel that this object made, else null: handles from programs are
    // looked up here before use.
    gxChannel* verifyChannel(gxChannel* channel) const;
    const HandleRegistry<gxChannel>& channels() const { return liveChannels_; }

    gxChannel* playMusic(const std::string& name, int mode);
    gxChannel* playCDTrack(int track, int mode);

    // Movie sound tracks: a stream that plays at once until its movie closes
    // it. The id (0 when the decoder is null) is never used again in the
    // process, so a movie that outlives this object closes nothing.
    int playTrack(std::unique_ptr<host::audio::Decoder> decoder);
    void closeTrack(int track);

    void set3dOptions(float rolloff, float doppler, float distance);
    void set3dListener(const float position[3], const float velocity[3], const float forward[3],
                       const float up[3]);

    // Suspend and resume hooks: sound keeps playing.
    void pause() {}
    void resume() {}

private:
    gxChannel* allocChannel(host::audio::ChannelId channel);
    void addChannel(gxChannel* channel);

    AudioHost* host_;
    AudioEngine engine_;
    HandleRegistry<gxSound> sounds_;
    std::vector<gxSoundChannel*> pool_;
    size_t nextSlot_ = 0;
    std::vector<gxChannel*> channels_;  // every channel made, deleted last first
    HandleRegistry<gxChannel> liveChannels_;
    std::map<std::string, gxReplayableChannel*> musicCache_;
    gxCDChannel* cdChannel_;
};
