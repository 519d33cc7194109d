#pragma once
// The audio kit: loaded samples played on software voices, streamed sound
// files, tracker music and 3D placement, mixed in stereo at 44100 Hz.
//
// Outputs: the system's sound device through SDL (its dummy driver where
// there is no device), or a capture file for tests. Setting the
// environment variable KORVO_AUDIO_CAPTURE to a file name makes open()
// write the mixed output to that WAV file (16-bit stereo, 44100 Hz)
// instead of a device. In capture mode nothing is mixed in real time:
// time passes only when the program lets it, through captureTick(), which
// mixes the next 10 ms (441 frames). The sound commands call it whenever
// the program asks whether a channel is playing, so a headless run writes
// the same samples every time, and a program that polls a channel until
// it ends lets exactly the sound's duration pass. A source whose decoder
// waits on a device that has not answered for 2 s is mixed as silence
// until it does, so that a drive that never answers does not stop time.
//
// Streams and music are decoded by a thread of the kit into buffers; the
// mixer never touches the disk. Every call comes from one program thread.
#include <memory>
#include <string>

#include "hostlayer/audio/audio_types.h"

namespace host::audio {

class Decoder;
class Sample;
class Stream;
class Music;

class AudioKit {
public:
    // The capture file named by KORVO_AUDIO_CAPTURE, else the sound device;
    // null when neither can be opened.
    static std::unique_ptr<AudioKit> open();
    static std::unique_ptr<AudioKit> openCapture(const std::string& wavPath);
    static std::unique_ptr<AudioKit> openDevice();
    ~AudioKit();

    AudioKit(const AudioKit&) = delete;
    AudioKit& operator=(const AudioKit&) = delete;

    // Samples. A 3D sample is mixed down to mono and placed by the
    // listener; a 2D one keeps its channels and pans. Null when the file
    // cannot be loaded. Freeing a sample stops the voices that play it.
    Sample* loadSample(const std::string& path, bool spatial);
    void freeSample(Sample* sample);
    SampleDefaults sampleDefaults(const Sample* sample) const;
    void setSampleDefaults(Sample* sample, const SampleDefaults& defaults);
    void setSampleLoop(Sample* sample, bool loop);  // off by default
    ChannelId playSample(Sample* sample, bool paused = false);

    // Voices. Ids that are stale or unknown are ignored (isPlaying: false).
    // Values out of range are clamped: frequency to kMinFrequency ..
    // kMaxFrequency, volume and pan to 0..255.
    void stop(ChannelId channel);
    void setPaused(ChannelId channel, bool paused);
    void setFrequency(ChannelId channel, int hz);
    void setVolume(ChannelId channel, int volume);
    void setPan(ChannelId channel, int pan);
    void set3dAttributes(ChannelId channel, const Vec3& position, const Vec3& velocity);
    bool isPlaying(ChannelId channel);  // a paused voice is playing

    // Streams: a decoder's sound (a file, a headerless or media file, a
    // movie's sound track, a CD's tracks) decoded while it plays, once. Playing a stream
    // always starts it from its beginning; stopping rewinds it.
    Stream* openStream(std::unique_ptr<Decoder> decoder);
    ChannelId playStream(Stream* stream, bool paused = false);
    void stopStream(Stream* stream);
    void closeStream(Stream* stream);

    // Music: tracker modules and MIDI songs. A song loops unless looping
    // is switched off, in which case it finishes at its end.
    Music* loadMusic(const std::string& path);  // null when neither loads
    void playMusic(Music* music);  // from the start
    void stopMusic(Music* music);
    void setMusicPaused(Music* music, bool paused);
    void setMusicVolume(Music* music, int volume);  // 0..255
    void setMusicLooping(Music* music, bool loop);  // on by default
    bool isMusicFinished(Music* music);
    void freeMusic(Music* music);

    // 3D: distances are divided by the distance factor (units per metre);
    // beyond one metre the level falls as 1 / (1 + rolloff * (d - 1)); the
    // Doppler factor scales the speeds that shift the pitch.
    void set3dRolloffFactor(float factor);
    void set3dDopplerFactor(float factor);
    void set3dDistanceFactor(float factor);
    void set3dListener(const Vec3& position, const Vec3& velocity, const Vec3& forward, const Vec3& up);

    // Capture mode only: mixes the next `frames` frames into the file.
    void advance(int frames);
    // Capture mode: advance(441), 10 ms; nothing with a device, whose clock
    // runs by itself.
    void captureTick();
    bool isCapture() const;

private:
    struct Impl;
    explicit AudioKit(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace host::audio
