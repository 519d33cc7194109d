#pragma once
// One loaded sample with the pitch, volume and pan that its next play uses.
#include "hostlayer/audio/audio_kit.h"

class gxAudio;
class gxChannel;

class gxSound {
public:
    gxSound(gxAudio* audio, host::audio::Sample* sample);
    ~gxSound();

    gxChannel* play();
    gxChannel* play3d(const float position[3], const float velocity[3]);

    void setLoop(bool loop);
    // Defaults for later plays; what plays already is not changed.
    void setPitch(int hz);
    void setVolume(float volume);  // 0..1
    void setPan(float pan);        // -1..1

private:
    void applyDefaults();

    gxAudio* audio_;
    bool clean_ = true;  // the defaults below equal the kit's
    int frequency_;
    int volume_;
    int pan_;
    int priority_;
    host::audio::Sample* sample_;
};
