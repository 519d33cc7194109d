// Mixes 64 looping voices, each resampled from its own pitch and panned to
// its own place, into the capture output, and reports how many times faster
// than real time that runs on this machine.
//
//   audio_mix_bench [seconds of sound, default 20]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hostlayer/audio/audio_kit.h"

namespace {

// A 22050 Hz mono WAV of one second of a 440 Hz sine.
bool writeToneFile(const std::string& path) {
    const int rate = 22050, frames = rate;
    std::vector<uint8_t> f;
    auto tag = [&](const char* t) { f.insert(f.end(), t, t + 4); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) f.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint32_t v) { for (int i = 0; i < 2; ++i) f.push_back(uint8_t(v >> (8 * i))); };
    tag("RIFF"); u32(36 + frames * 2); tag("WAVE");
    tag("fmt "); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    tag("data"); u32(frames * 2);
    for (int i = 0; i < frames; ++i) u16(uint16_t(int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate))));
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(f.data(), 1, f.size(), file) == f.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace host::audio;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20;
    const int voices = 64;
    char folder[] = "/tmp/korvo-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string tone = std::string(folder) + "/tone.wav", capture = std::string(folder) + "/mix.wav";
    if (!writeToneFile(tone)) return 1;

    auto kit = AudioKit::openCapture(capture);
    Sample* sample = kit ? kit->loadSample(tone, false) : nullptr;
    if (!sample) {
        std::fprintf(stderr, "cannot open the capture output or load the sample\n");
        return 1;
    }
    kit->setSampleLoop(sample, true);
    for (int i = 0; i < voices; ++i) {
        ChannelId ch = kit->playSample(sample);
        kit->setFrequency(ch, 11025 + i * 997);       // 0.5x to 3.4x the file rate
        kit->setPan(ch, i * 255 / (voices - 1));      // left to right
        kit->setVolume(ch, 64);
    }

    const int frames = static_cast<int>(seconds * kMixRate);
    const auto start = std::chrono::steady_clock::now();
    kit->advance(frames);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kit.reset();
    std::remove(tone.c_str());
    std::remove(capture.c_str());
    rmdir(folder);

    std::printf("mixed %.1f s of sound from %d looping voices (resampled, panned) in %.3f s: %.1fx real time\n",
                seconds, voices, took, seconds / took);
    return 0;
}
