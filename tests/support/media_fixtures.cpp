/*
 * Makes the movies, sounds and songs that media tests play, along with empty, cut and junk files
 * for their failure paths. Encoded files come from running ffmpeg in the target directory, while
 * raw samples, MIDI songs and noise are built in memory and written directly. Cut files are the
 * opening bytes of good ones, so the good ones have to be made first. The shared directories are
 * filled on first use and kept for the rest of the process; failures are reported through
 * GoogleTest.
 */
#include "tests/support/media_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "hostlayer/base/files.h"
#include "tests/support/process_runner.h"

namespace {

// A failed assertion returns from this function alone, so the caller carries on with its next file
// and the test is marked failed. ASSERT_EQ also requires the void return type.
void run(const std::vector<std::string>& argv, const std::string& dir = "") {
    ProcessOptions options;
    options.workDir = dir;
    options.timeoutMs = 300000;
    ProcessResult r = runProcess(argv, options);
    ASSERT_EQ(r.exitCode, 0) << argv[0] << " failed: " << r.err;
}

void ffmpeg(const std::string& dir, std::vector<std::string> args) {
    // -y overwrites an existing output without asking and -nostdin stops ffmpeg from reading the
    // terminal; with the log level at error, the failure message in run() isn't buried in progress
    // output.
    args.insert(args.begin(), {"/usr/bin/ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"});
    run(args, dir);
}

void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    EXPECT_TRUE(host::writeWholeFile(path, bytes)) << path;
}

std::vector<uint8_t> read(const std::string& path) {
    auto bytes = host::readWholeFile(path);
    EXPECT_TRUE(bytes) << path;
    // After a failure the callers go on with no bytes, which head() accepts.
    return bytes ? *bytes : std::vector<uint8_t>{};
}

// A linear congruential generator modulo 2^32: the same seed gives the same junk on each run. Bits
// 16 to 23 are taken because the lowest bits of such a generator repeat after very few steps. Seed
// 7 becomes 3429651764 in the first step, which gives the byte 108.
std::vector<uint8_t> noise(size_t n, uint32_t seed) {
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) {
        seed = seed * 1103515245 + 12345;
        b = static_cast<uint8_t>(seed >> 16);
    }
    return bytes;
}

std::vector<uint8_t> head(const std::vector<uint8_t>& bytes, size_t n) {
    return {bytes.begin(), bytes.begin() + std::min(n, bytes.size())};
}

void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

void append32be(std::vector<uint8_t>& to, uint32_t v) {
    append(to, {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

// A MIDI file of the tracks (format 0 for one, else format 1): 96 ticks a
// quarter note at the default 120 beats a minute, so 192 ticks last one
// second.
std::vector<uint8_t> midiFile(const std::vector<std::vector<uint8_t>>& tracks) {
    // Format 0 holds a single track. The count below is stored in the low byte of a two-byte
    // field, so up to 255 tracks fit.
    const uint8_t format = tracks.size() > 1 ? 1 : 0;
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, format, 0, uint8_t(tracks.size()), 0, 96};
    for (const std::vector<uint8_t>& track : tracks) {
        append(file, {'M', 'T', 'r', 'k'});
        append32be(file, static_cast<uint32_t>(track.size()));
        append(file, track);
    }
    return file;
}

// Track k plays A4 on channel k with the k-th of these General MIDI
// programs, which the freepats set lacks (vibraphone, harmonica, viola,
// choir, banjo), from 0.5 k s for 0.4 s.
std::vector<uint8_t> instrumentTracksSong() {
    const uint8_t programs[] = {11, 22, 41, 52, 105};
    std::vector<std::vector<uint8_t>> tracks;
    for (uint8_t k = 0; k < 5; ++k) {
        // The high seven bits go first, with the top bit set to say that another byte follows.
        // Track 3 starts at 288 = 2 * 128 + 32, written 0x82 0x20; track 0 is written 0x80 0x00, a
        // valid zero.
        const int start = 96 * k;  // ticks, as a two-byte variable-length number
        tracks.push_back({
            0x00, uint8_t(0xC0 | k), programs[k],                                     // program
            uint8_t(0x80 | start >> 7), uint8_t(start & 0x7F), uint8_t(0x90 | k), 69, 110,  // A4 on
            77, uint8_t(0x80 | k), 69, 0,                                             // 0.4 s later, off
            0x00, 0xFF, 0x2F, 0x00,                                                   // end of track
        });
    }
    return midiFile(tracks);
}

// The delay before the note ends, 0x81 0x40, is 1 * 128 + 64 = 192 ticks, or one second. The track
// comes to 16 bytes.
std::vector<uint8_t> oneNote() {
    return {
        0x00, 0xC0, 73,        // program: flute
        0x00, 0x90, 69, 100,   // A4 on
        0x81, 0x40, 0x80, 69, 0,  // 192 ticks later, off
        0x00, 0xFF, 0x2F, 0x00,   // end of track
    };
}

// Sine at `hz`, half scale, 16-bit little-endian stereo at 44100 Hz.
std::vector<uint8_t> rawTone(double hz, double seconds) {
    const int frames = static_cast<int>(44100 * seconds);
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(frames) * 4);
    for (int i = 0; i < frames; ++i) {
        // Both channels get this sample, so a frame is 4 bytes and one second takes 176,400.
        const auto v = static_cast<int16_t>(std::lround(16383 * std::sin(2 * M_PI * hz * i / 44100)));
        for (int c = 0; c < 2; ++c) append(bytes, {uint8_t(v & 0xFF), uint8_t((v >> 8) & 0xFF)});
    }
    return bytes;
}

}  // namespace

void writeSolidFramesMovie(const std::string& dir, const std::string& name, int width, int height, bool withSound) {
    // The frames as raw RGB, encoded as MPEG-4 part 2, every frame a key frame.
    std::vector<uint8_t> rgb;
    for (uint32_t colour : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu})
        for (int i = 0; i < width * height; ++i)
            append(rgb, {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)});
    const std::string raw = name + ".rgb";
    write(dir + "/" + raw, rgb);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Raw video has no header, so its pixel format, size and rate must stand before the -i they
    // describe. Four frames at 25 a second last 0.16 s, the length of the sine added below.
    std::vector<std::string> args = {"-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-r", "25", "-i", raw};
    if (withSound)
        args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=0.16", "-c:a",
                                 "mp2", "-b:a", "192k"});
    // The output options follow both inputs, since ffmpeg applies options to the next file named.
    args.insert(args.end(), {"-c:v", "mpeg4", "-q:v", "2", "-g", "1", "-bf", "0", name});
    ffmpeg(dir, args);
}

void writeMediaFixtures(const std::string& dir) {
    writeSolidFramesMovie(dir, "four.avi", 64, 48, false);
    ffmpeg(dir, {"-f", "lavfi", "-i", "color=c=gray:s=64x48:r=25:d=1", "-f", "lavfi", "-i",
                 "sine=frequency=1000:sample_rate=44100:duration=1", "-c:v", "mpeg4", "-c:a", "mp2", "-b:a", "192k",
                 "-shortest", "tone.avi"});
    ffmpeg(dir, {"-f", "lavfi", "-i", "color=c=gray:s=64x48:r=25:d=0.4", "-c:v", "mpeg4", "silent.avi"});
    ffmpeg(dir, {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=1", "-c:a", "wmav2", "-b:a",
                 "128k", "tone.wma"});
    // An MP3 as the lame encoder makes it: an Info header frame that gives
    // the stream's size, which the cut copy no longer matches.
    ffmpeg(dir, {"-f", "lavfi", "-i", "sine=frequency=750:sample_rate=44100:duration=1", "-c:a", "libmp3lame", "-b:a",
                 "64k", "tone.mp3"});

    write(dir + "/empty.avi", {});
    write(dir + "/junk.avi", noise(20000, 7));
    write(dir + "/cut.avi", head(read(dir + "/four.avi"), 100));
    const std::string text = "Four frames, one tone.\n";
    write(dir + "/notes.txt", std::vector<uint8_t>(text.begin(), text.end()));
    // A movie FFmpeg reads well, whose size is past what is played.
    const std::string y4m = "YUV4MPEG2 W30000 H16 F25:1 Ip A1:1 C420jpeg\nFRAME\n";
    std::vector<uint8_t> huge(y4m.begin(), y4m.end());
    // One 4:2:0 frame takes a byte and a half per pixel, 720,000 bytes here; 128 throughout is mid
    // grey.
    huge.resize(huge.size() + 30000 * 16 * 3 / 2, 128);
    write(dir + "/huge.y4m", huge);

    const std::vector<uint8_t> wma = read(dir + "/tone.wma");
    // WMA audio is stored in an ASF container, so the same bytes serve under either extension.
    write(dir + "/tone.asf", wma);
    write(dir + "/empty.wma", {});
    write(dir + "/junk.wma", noise(8000, 11));
    write(dir + "/cut.wma", head(wma, 300));

    // At 64 kbit/s a second of sound is about 8,000 bytes, so roughly three quarters remain.
    write(dir + "/cut.mp3", head(read(dir + "/tone.mp3"), 6000));

    write(dir + "/tone.raw", rawTone(1000, 1));
    write(dir + "/empty.raw", {});

    const std::vector<uint8_t> song = oneNoteMidiSong();
    write(dir + "/song.mid", song);
    // The file header, track length and first event are well formed, so a player gets as far as
    // the noise before anything looks wrong.
    std::vector<uint8_t> junkTrack = {0x00, 0xC0, 73};
    append(junkTrack, noise(200, 3));
    write(dir + "/junk.mid", midiFile({junkTrack}));
    write(dir + "/tracks.mid", instrumentTracksSong());
    // The song is 14 + 8 + 16 = 38 bytes. The 28 kept hold 6 of the 16 track bytes promised,
    // ending inside the note-on event, before its velocity.
    write(dir + "/cut.mid", head(song, song.size() - 10));
}

std::vector<uint8_t> oneNoteMidiSong() {
    return midiFile({oneNote()});
}

const std::string& mediaFixtureDir() {
    // The initialiser runs once even if several threads arrive together. Tests in one process
    // share these files, so one that alters a file changes it for those after it.
    static const std::string dir = [] {
        std::string d = makeTempDir();
        writeMediaFixtures(d);
        return d;
    }();
    return dir;
}

std::string xineMediaDir() {
    static const std::string dir = [] {
        const std::string d = makeTempDir();
        // Fetches the package into the working directory without installing it, which needs a
        // network and a configured package source. The file name carries a version, hence the
        // search by extension.
        run({"/usr/bin/apt-get", "download", "-qq", "xine-ui"}, d);
        for (const auto& entry : std::filesystem::directory_iterator(d))
            if (entry.path().extension() == ".deb") run({"/usr/bin/dpkg-deb", "-x", entry.path().string(), d + "/root"});
        return d + "/root/usr/share/xine";
    }();
    // Outside the initialiser, so that each test asking for the directory fails when the fetch
    // did, not just the first.
    EXPECT_TRUE(std::filesystem::exists(dir + "/skins/xine-ui_logo.mpg")) << "xine-ui could not be fetched";
    return dir;
}
