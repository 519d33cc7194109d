/*
 * Produces sound files for the tests and measures what was captured. writeAudioFixtures creates
 * good files with sox and by hand, then derives the shortened ones from them, so the sources must
 * be written first. readCapture splits a 16-bit stereo WAV into two float channels, and rms,
 * frequency and spectralPeak each judge a range of such samples, given as begin and exclusive end.
 */
#include "tests/audio/audio_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "hostlayer/base/files.h"
#include "tests/support/process_runner.h"

void sox(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"/usr/bin/sox"};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessResult r = runProcess(argv);
    // ASSERT_EQ leaves just this function: the test is marked as failed, but writeAudioFixtures
    // goes on to its next file.
    ASSERT_EQ(r.exitCode, 0) << "sox failed: " << r.err;
}

namespace {

// Stores a 16-bit value high byte first, the order module headers use.
void put16be(std::vector<uint8_t>& m, size_t at, unsigned v) {
    m[at] = static_cast<uint8_t>(v >> 8);
    m[at + 1] = static_cast<uint8_t>(v);
}

// One pattern cell: instrument, period, effect and parameter.
void cell(std::vector<uint8_t>& m, int row, int channel, int instrument, int period, int effect, int param) {
    // Pattern data starts at 1084, with four channels of four bytes in a row: row 7, channel 0 is
    // at 1084 + 112 = 1196.
    const size_t at = 1084 + static_cast<size_t>(row * 4 + channel) * 4;
    // The instrument number is split, high half in byte 0 and low half in byte 2, around a 12-bit
    // period. Instrument 1, period 428 (0x1AC), effect 0xF and parameter 3 give 01 AC 1F 03.
    m[at] = static_cast<uint8_t>((instrument & 0xF0) | ((period >> 8) & 0x0F));
    m[at + 1] = static_cast<uint8_t>(period);
    m[at + 2] = static_cast<uint8_t>(((instrument & 0x0F) << 4) | effect);
    m[at + 3] = static_cast<uint8_t>(param);
}

std::vector<uint8_t> readAll(const std::string& path) {
    auto bytes = host::readWholeFile(path);
    EXPECT_TRUE(bytes) << path;
    // A missing file fails the test and yields no bytes, so the caller can carry on.
    return bytes ? *bytes : std::vector<uint8_t>{};
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    EXPECT_TRUE(host::writeWholeFile(path, bytes)) << path;
}

std::vector<uint8_t> head(const std::vector<uint8_t>& bytes, size_t n) {
    return {bytes.begin(), bytes.begin() + std::min(n, bytes.size())};
}

std::vector<uint8_t> noise(size_t n) {
    std::vector<uint8_t> bytes(n);
    // The fixed seed gives the same bytes in each run. The output is taken from bit 16 up because
    // the low bits of such a generator repeat quickly.
    uint32_t x = 12345;
    for (auto& b : bytes) {
        x = x * 1103515245 + 12345;
        b = static_cast<uint8_t>(x >> 16);
    }
    return bytes;
}

}  // namespace

std::vector<uint8_t> tinyModule() {
    constexpr size_t kSampleBytes = 64;
    // Header, one pattern of 64 rows x 4 channels x 4 bytes, then the sample data.
    std::vector<uint8_t> m(1084 + 1024 + kSampleBytes, 0);
    std::memcpy(m.data(), "tiny", 4);
    // Instrument 1: 64 bytes, volume 64, looped over its whole length.
    const size_t s = 20;
    std::memcpy(&m[s], "square", 6);
    // Module lengths count 16-bit words, so 64 bytes are stored as 32.
    put16be(m, s + 22, kSampleBytes / 2);
    m[s + 25] = 64;
    put16be(m, s + 26, 0);
    put16be(m, s + 28, kSampleBytes / 2);
    for (int i = 1; i < 31; ++i) put16be(m, 20 + i * 30 + 28, 1);  // empty instruments: no loop
    m[950] = 1;    // one order
    m[951] = 127;
    m[952] = 0;    // pattern 0
    std::memcpy(&m[1080], "M.K.", 4);
    cell(m, 0, 0, 1, 428, 0xF, 3);  // C-2, speed 3
    cell(m, 7, 0, 0, 0, 0xD, 0);    // pattern break: the song ends here
    // Samples are signed bytes: 0x40 is 64 and 0xC0 is -64, one square wave period across the
    // loop.
    for (size_t i = 0; i < kSampleBytes; ++i) m[1084 + 1024 + i] = i < kSampleBytes / 2 ? 0x40 : 0xC0;
    return m;
}

void writeAudioFixtures(const std::string& dir) {
    const std::string d = dir + "/";
    sox({"-n", "-r", "22050", "-c", "1", "-b", "16", d + "tone.wav", "synth", "1", "sine", "1000", "gain", "-6"});
    sox({d + "tone.wav", d + "tone.flac"});
    sox({"-n", "-r", "22050", "-c", "2", "-b", "16", d + "stereo.wav", "synth", "1", "sine", "1000", "sine", "2000",
         "gain", "-6"});
    sox({"-n", "-r", "22050", "-c", "1", "-b", "16", d + "blip.wav", "synth", "0.1", "sine", "1000", "gain", "-6"});
    sox({"-n", "-r", "44100", "-c", "1", "-b", "16", d + "low.wav", "synth", "0.2", "sine", "500", "gain", "-6"});
    sox({"-n", "-r", "44100", "-c", "1", "-b", "16", d + "high.wav", "synth", "0.2", "sine", "1500", "gain", "-6"});
    // Given two inputs, sox joins them end to end: 0.2 seconds at 500 Hz, then 0.2 at 1500 Hz.
    sox({d + "low.wav", d + "high.wav", d + "tune.ogg"});
    const auto tune = readAll(d + "tune.ogg");
    // The same bytes under an upper-case name, a separate file where the file system tells case
    // apart.
    writeBytes(d + "TUNE.OGG", tune);
    writeBytes(d + "song.mod", tinyModule());

    writeBytes(d + "empty.wav", {});
    writeBytes(d + "empty.mod", {});
    writeBytes(d + "empty.ogg", {});
    const auto tone = readAll(d + "tone.wav");
    writeBytes(d + "cut.wav", head(tone, tone.size() / 2));
    const auto flac = readAll(d + "tone.flac");
    writeBytes(d + "cut.flac", head(flac, flac.size() / 2));
    writeBytes(d + "cut.ogg", head(tune, tune.size() / 2));
    const auto mod = tinyModule();
    // Taking off 40 bytes leaves the header and pattern whole and 24 of the 64 sample bytes.
    writeBytes(d + "cut.mod", head(mod, mod.size() - 40));
    writeBytes(d + "junk.wav", noise(5000));
    writeBytes(d + "junk.mod", noise(5000));
}

Capture readCapture(const std::string& path) {
    Capture c;
    auto bytes = host::readWholeFile(path);
    EXPECT_TRUE(bytes) << "no capture at " << path;
    // Anything shorter than the 44-byte header can't be indexed below, so the capture is returned
    // without samples.
    if (!bytes || bytes->size() < 44) return c;
    const uint8_t* p = bytes->data();
    EXPECT_EQ(std::memcmp(p, "RIFF", 4), 0);
    EXPECT_EQ(p[22] | (p[23] << 8), 2) << "channels";
    EXPECT_EQ(p[34] | (p[35] << 8), 16) << "bits";
    c.rate = p[24] | (p[25] << 8) | (p[26] << 16) | (p[27] << 24);
    const uint32_t dataBytes = p[40] | (p[41] << 8) | (p[42] << 16) | (uint32_t(p[43]) << 24);
    EXPECT_EQ(dataBytes, bytes->size() - 44) << "data size in the header";
    // A frame is two 16-bit samples. The count comes from the file's size, not from the header,
    // and an incomplete last frame is dropped.
    const size_t frames = (bytes->size() - 44) / 4;
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t* f = p + 44 + i * 4;
        // The cast to int16_t restores the sign: bytes 00 80 become -32768 and so -1.0.
        c.left.push_back(static_cast<int16_t>(f[0] | (f[1] << 8)) / 32768.0f);
        c.right.push_back(static_cast<int16_t>(f[2] | (f[3] << 8)) / 32768.0f);
    }
    return c;
}

double rms(const std::vector<float>& s, size_t begin, size_t end) {
    end = std::min(end, s.size());
    if (begin >= end) return 0;
    double sum = 0;
    for (size_t i = begin; i < end; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(end - begin));
}

double frequency(const std::vector<float>& s, size_t begin, size_t end, int rate) {
    end = std::min(end, s.size());
    // Rising crossings, timed by linear interpolation between samples.
    double first = -1, last = -1;
    int count = 0;
    for (size_t i = begin + 1; i < end; ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            // With -0.25 at sample 10 and 0.75 at sample 11, the crossing is at 10.25.
            const double t = double(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
            if (first < 0) first = t;
            last = t;
            ++count;
        }
    }
    // n crossings enclose n - 1 periods: five spread over 400 samples at 44100 give 4 * 44100 /
    // 400 = 441 Hz. Fewer than two enclose none, hence 0.
    return count < 2 ? 0 : (count - 1) * double(rate) / (last - first);
}

const std::string& fixtureDir() {
    // Initialised on the first call and kept for the process, so a test that alters a file here
    // alters it for later tests too.
    static const std::string dir = [] {
        std::string d = makeTempDir();
        writeAudioFixtures(d);
        return d;
    }();
    return dir;
}

double spectralPeak(const std::vector<float>& s, size_t begin, size_t end, int rate) {
    double best = 0, bestHz = 0;
    // Tries whole hertz from 100 to 2000, each with a full pass over the range; a tone outside
    // these limits can't be reported.
    for (int hz = 100; hz <= 2000; ++hz) {
        // Goertzel's filter for one frequency.
        const double k = 2 * std::cos(2 * M_PI * hz / rate);
        double s1 = 0, s2 = 0;
        for (size_t i = begin; i < end && i < s.size(); ++i) {
            const double s0 = s[i] + k * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // The squared strength at this frequency follows from the last two filter states alone.
        const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
        // Strictly greater, so the lowest of equal peaks wins and silence returns 0.
        if (power > best) {
            best = power;
            bestHz = hz;
        }
    }
    return bestHz;
}
