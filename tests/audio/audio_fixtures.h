#pragma once
// Sound files for the audio tests, made by sox and by hand into a folder,
// and the capture output that the programs write.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Runs sox with the arguments; fails the test when it fails.
void sox(const std::vector<std::string>& args);

// A four-channel MOD: one looped square-wave instrument struck on row 0,
// speed 3, a pattern break on row 7, so the song lasts 8 * 3 ticks = 480 ms.
std::vector<uint8_t> tinyModule();

// Writes into `dir`:
//   tone.wav   1 kHz sine, 22050 Hz mono, 1 s, half scale
//   tone.flac  the same as FLAC
//   stereo.wav 1 kHz on the left, 2 kHz on the right, 22050 Hz, 1 s
//   blip.wav   1 kHz, 100 ms
//   tune.ogg   200 ms at 500 Hz then 200 ms at 1500 Hz, 44100 Hz mono
//   TUNE.OGG   the same bytes
//   song.mod   tinyModule()
// and damaged ones: empty.wav, empty.mod, empty.ogg, cut.wav (header
// promises more data than there is), cut.flac, cut.ogg, cut.mod (sample
// data cut off), junk.wav and junk.mod (noise bytes).
void writeAudioFixtures(const std::string& dir);

// One folder of these fixtures for the whole test process.
const std::string& fixtureDir();

// A 16-bit stereo capture as written by the capture output.
struct Capture {
    std::vector<float> left, right;  // -1..1
    int rate = 0;
};
Capture readCapture(const std::string& path);

constexpr int kBlock = 441;  // frames of one ChannelPlaying question

// The frames of blocks [first, last) of 10 ms, less one block at each end.
struct Span {
    size_t begin, end;
};
inline Span blocks(int first, int last) {
    return {size_t(first + 1) * kBlock, size_t(last - 1) * kBlock};
}

// Root mean square of frames [begin, end).
double rms(const std::vector<float>& s, size_t begin, size_t end);
// Frequency from the rising zero crossings in [begin, end).
double frequency(const std::vector<float>& s, size_t begin, size_t end, int rate);
// The frequency of the strongest partial between 100 Hz and 2 kHz in
// [begin, end), to 1 Hz: the pitch of an instrument whose overtones make
// extra zero crossings.
double spectralPeak(const std::vector<float>& s, size_t begin, size_t end, int rate);
inline double decibels(double ratio) {
    return 20 * std::log10(ratio);
}
