#pragma once
// What the sound commands ask of the runtime that runs the program: opening
// and closing its audio object. The runtime object hands the opened runtime
// over before the modules are created and takes it back after they are
// destroyed.
class gxAudio;

class AudioHost {
public:
    // Null when the audio object exists already or no output can be opened.
    virtual gxAudio* openAudio(int flags) = 0;
    virtual void closeAudio(gxAudio* audio) = 0;

protected:
    ~AudioHost() = default;
};

// Hands the runtime to the sound commands (null takes it back).
void setAudioHost(AudioHost* host);
