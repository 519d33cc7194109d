#pragma once
// Sources of 16-bit PCM that are decoded while they play: streamed sound
// files and tracker modules. A decoder is used by one thread at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host::audio {

class Decoder {
public:
    virtual ~Decoder() = default;
    virtual int channels() const = 0;
    virtual int rate() const = 0;
    // Decodes up to `frames` interleaved frames; 0 at the end; kNotReady
    // when a decoder that waits on a device has nothing yet (ask again later).
    virtual int read(int16_t* out, int frames) = 0;
    static constexpr int kNotReady = -1;
    // Back to the first frame; false when that failed.
    virtual bool rewind() = 0;
    // Whether the source starts again after its end (tracker modules only).
    virtual void setLooping(bool) {}
    // Frames worth decoding ahead of the mixer; 0 for as many as it holds.
    // A source that is costly to make (a synthesised song) keeps fewer, so
    // that starting it over throws little work away.
    virtual int framesAhead() const { return 0; }
    // From any thread, when the source is being closed: a read or rewind
    // that waits on something that may never come (a drive) gives up, and
    // later ones do nothing.
    virtual void cancel() {}
};

// A whole sound file, decoded at once.
struct SampleData {
    std::vector<int16_t> frames;  // interleaved
    int channels = 1;
    int rate = 0;
    uint32_t length = 0;  // frames
};

// Decodes a WAV, OGG, FLAC or MPEG audio (MP1, MP2, MP3) file completely;
// null when the file is missing, not a regular file, empty, damaged or cut
// short (an MPEG file plays the frames that are there). `forceMono`
// averages the channels into one.
std::unique_ptr<SampleData> loadSoundFile(const std::string& path, bool forceMono);

// Opens a sound file for decoding while it plays; null as above.
std::unique_ptr<Decoder> openSoundFileDecoder(const std::string& path);

// Loads a MOD, S3M, XM or IT module; it renders stereo at the mixing rate.
// Null when the file is missing, empty or not a module that loads whole.
std::unique_ptr<Decoder> openTrackerDecoder(const std::string& path);

// Opens a headerless stream of 16-bit signed little-endian stereo frames at
// the mixing rate; null when the file is missing or holds no whole frame.
std::unique_ptr<Decoder> openRawPcmDecoder(const std::string& path);

// Loads a MIDI song (a standard MIDI file, or one in a RIFF RMID wrapper)
// for the General MIDI synthesiser; it renders stereo at the mixing rate.
// Null when the file is not such a song, is damaged, or the synthesiser has
// no instruments.
std::unique_ptr<Decoder> openMidiDecoder(const std::string& path);

}  // namespace host::audio
