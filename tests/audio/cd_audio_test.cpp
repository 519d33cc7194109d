// CD audio: a program plays the tracks of a BIN/CUE disc image that
// KORVO_CD_DEVICE names, and the capture output hears each play mode, stop,
// pause and volume; drives that are not there play nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "hostlayer/audio/cd_audio.h"
#include "hostlayer/base/files.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/child_with_little_memory.h"
#include "tests/support/process_runner.h"

namespace {

constexpr int kSectorFrames = 588;
constexpr int kTrackSectors = 30;  // 40 blocks of 10 ms
constexpr int kTrackHz[] = {500, 1000, 1500};
constexpr double kLeft = 0.5, kRight = 0.25;  // sine amplitudes

// Three tracks of sines, the right channel at half the left's level, as
// 16-bit little-endian stereo sectors: NAME.bin and its sheet NAME.cue (the
// sheet's FILE line does not matter: the image is the file beside the sheet
// with its name). Track 2 may be marked a data track, and the image may end
// before the sheet's last sector.
void writeDisc(const std::string& dir, const std::string& name = "disc", bool dataTrack2 = false,
               int imageSectors = 3 * kTrackSectors) {
    std::vector<uint8_t> bin;
    for (int hz : kTrackHz) {
        for (int i = 0; i < kTrackSectors * kSectorFrames; ++i) {
            const double s = std::sin(2 * M_PI * hz * i / 44100.0);
            for (double amplitude : {kLeft, kRight}) {
                const auto v = static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * amplitude * 32767)));
                bin.push_back(static_cast<uint8_t>(v));
                bin.push_back(static_cast<uint8_t>(v >> 8));
            }
        }
    }
    bin.resize(static_cast<size_t>(imageSectors) * kSectorFrames * 4);
    ASSERT_TRUE(host::writeWholeFile(dir + "/" + name + ".bin", bin));
    const std::string cue =
        "FILE \"" + name + ".bin\" BINARY\n"
        "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n" +
        (dataTrack2 ? "  TRACK 02 MODE1/2352\n" : "  TRACK 02 AUDIO\n") + "    INDEX 01 00:00:30\n"
        "  TRACK 03 AUDIO\n    INDEX 01 00:00:60\n";  // 75 sectors a second
    ASSERT_TRUE(host::writeWholeFile(dir + "/" + name + ".cue", std::vector<uint8_t>(cue.begin(), cue.end())));
}

struct CdRun {
    ProcessResult result;
    Capture capture;
};

CdRun playDisc(const std::string& device, const std::string& program = "audio_cd") {
    const std::string dir = makeTempDir();
    ProcessOptions options;
    options.workDir = dir;
    options.env = {"KORVO_AUDIO_CAPTURE=" + dir + "/capture.wav", "KORVO_CD_DEVICE=" + device};
    CdRun run;
    run.result = runProcess({modulePath(program)}, options);
    run.capture = readCapture(dir + "/capture.wav");
    return run;
}

const char* const kReport = "Error!: report cd=1 same=1 playing=1\n";

struct Part {
    int first, last;  // blocks
    int hz;           // 0: silence
    double volume;
    const char* what;
};

// What audio_cd plays from the disc, block by block.
void expectHeard(const Capture& c, const std::vector<Part>& parts) {
    ASSERT_GE(c.left.size(), size_t(parts.back().last * kBlock));
    const double full = kLeft / std::sqrt(2.0);
    for (const Part& p : parts) {
        const Span s = blocks(p.first, p.last);
        const double left = rms(c.left, s.begin, s.end), right = rms(c.right, s.begin, s.end);
        if (p.hz == 0) {
            EXPECT_LT(left + right, 0.001) << p.what;
            continue;
        }
        EXPECT_NEAR(frequency(c.left, s.begin, s.end, c.rate), p.hz, p.hz / 200.0) << p.what;
        EXPECT_NEAR(decibels(left / full), decibels(p.volume), 0.3) << p.what;
        EXPECT_NEAR(decibels(right / left), decibels(kRight / kLeft), 0.1) << p.what << ": both channels";
    }
}

TEST(CdAudio, PlayModesStopPauseAndVolumeAreHeard) {
    const std::string dir = makeTempDir();
    writeDisc(dir);
    CdRun run = playDisc(dir + "/disc.cue");
    EXPECT_EQ(run.result.err, kReport);
    expectHeard(run.capture, {
        {0, 40, 500, 1, "track 1 once"},
        {40, 60, 0, 0, "once ends with its track"},
        {60, 160, 1000, 1, "track 2 looped plays again and again"},
        {160, 170, 0, 0, "stopped"},
        {170, 210, 1000, 1, "continuing: track 2"},
        {210, 250, 1500, 1, "continuing: on into track 3"},
        {250, 270, 0, 0, "the disc ends"},
        {270, 280, 500, 1, "track 1 looped"},
        {280, 300, 0, 0, "paused"},
        {300, 310, 500, 1, "resumed"},
        {310, 330, 500, 0.5, "half volume"},
        {330, 340, 0, 0, "stopped"},
        {340, 360, 1500, 0.5, "the volume stays for the next track"},
        {360, 380, 0, 0, "tracks not on the disc play nothing"},
    });
}

// A data track is never played as sound.
TEST(CdAudio, DataTracksAreNotPlayed) {
    const std::string dir = makeTempDir();
    writeDisc(dir, "mixed", true);
    CdRun run = playDisc(dir + "/mixed.cue");
    EXPECT_EQ(run.result.err, kReport);
    expectHeard(run.capture, {
        {0, 40, 500, 1, "track 1 once"},
        {40, 270, 0, 0, "the data track plays nothing, looped or continuing"},
        {270, 280, 500, 1, "track 1 looped"},
        {340, 360, 1500, 0.5, "track 3 at half volume"},
        {360, 380, 0, 0, "tracks not on the disc play nothing"},
    });
}

// The image holds track 1 and half of track 2: a track plays what the image
// holds, then stops (a loop starts over there), and nothing of an earlier
// read sounds again after it.
TEST(CdAudio, AnImageCutShortPlaysWhatItHolds) {
    const std::string dir = makeTempDir();
    writeDisc(dir, "cut", false, kTrackSectors + kTrackSectors / 2);
    CdRun run = playDisc(dir + "/cut.cue", "audio_cd_cut");
    EXPECT_EQ(run.result.err, "Error!: report cd=1\n");
    expectHeard(run.capture, {
        {0, 40, 500, 1, "track 1"},
        {40, 60, 1000, 1, "on into what the image holds of track 2"},
        {60, 100, 0, 0, "the image ends"},
        {100, 160, 1000, 1, "track 2 looped: what the image holds, again and again"},
    });
    const Capture& c = run.capture;
    EXPECT_LT(rms(c.left, 60 * kBlock, 100 * kBlock), 0.0001) << "nothing after track 2's last sample";
}

// A drive that never answers: a cdrdao TOC naming a FIFO nobody writes to,
// which only the drive's own open finds out, DIR/fifo.toc.
void writeStuckDrive(const std::string& dir) {
    ASSERT_EQ(::mkfifo((dir + "/track.raw").c_str(), 0644), 0);
    const std::string toc = "CD_DA\nTRACK AUDIO\nFILE \"track.raw\" 0\n";
    ASSERT_TRUE(host::writeWholeFile(dir + "/fifo.toc", std::vector<uint8_t>(toc.begin(), toc.end())));
}

// A sheet whose image is a FIFO nobody writes to, and a cdrdao TOC naming
// one: PlayCDTrack, StopChannel and End return (through the sound device,
// whose mixer never waits for a track's sectors).
TEST(CdAudio, StopAndEndNeverWaitForTheDrive) {
    const std::string dir = makeTempDir();
    ASSERT_EQ(::mkfifo((dir + "/fifo.bin").c_str(), 0644), 0);
    const std::string cue = "FILE \"fifo.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    ASSERT_TRUE(host::writeWholeFile(dir + "/fifo.cue", std::vector<uint8_t>(cue.begin(), cue.end())));
    writeStuckDrive(dir);

    for (const char* image : {"fifo.cue", "fifo.toc"}) {
        ProcessOptions options;
        options.workDir = dir;
        options.env = {"SDL_AUDIODRIVER=dummy", "KORVO_CD_DEVICE=" + dir + "/" + image};
        options.timeoutMs = 10000;
        ProcessResult r = runProcess({modulePath("audio_cd_stop")}, options);
        EXPECT_EQ(r.exitCode, 0) << image;
        EXPECT_EQ(r.err, "") << image;
    }
}

// Each play of a drive that never answers leaves its read behind: the drive
// keeps one thread for them all, and later plays of it are silent at once.
TEST(CdAudio, ADriveThatNeverAnswersKeepsOneThread) {
    const std::string dir = makeTempDir();
    writeStuckDrive(dir);
    ProcessOptions options;
    options.workDir = dir;
    options.env = {"SDL_AUDIODRIVER=dummy", "KORVO_CD_DEVICE=" + dir + "/fifo.toc"};
    options.timeoutMs = 120000;
    ProcessResult r = runProcess({modulePath("audio_cd_stuck_replays")}, options);
    int threads = -1;
    ASSERT_EQ(std::sscanf(r.err.c_str(), "Error!: report cd=1 same=1 threads=%d\n", &threads), 1) << r.err;
    // The drive's one, and what the sound output may still have been
    // starting when the program counted first.
    EXPECT_LE(threads, 3) << "threads the 300 plays left";
}

// The decode thread fills every streamed sound: while the CD's read does not
// come back, the music streams on and the CD gives silence.
TEST(CdAudio, ADriveThatNeverAnswersSilencesNothingElse) {
    const std::string dir = makeTempDir();
    writeStuckDrive(dir);
    sox({"-n", "-r", "44100", "-c", "2", "-b", "16", dir + "/music.wav", "synth", "4", "sine", "440", "vol", "0.5"});
    ProcessOptions options;
    options.workDir = dir;
    options.env = {"KORVO_AUDIO_CAPTURE=" + dir + "/capture.wav", "KORVO_CD_DEVICE=" + dir + "/fifo.toc"};
    const ProcessResult r = runProcess({modulePath("audio_cd_stuck_music")}, options);
    EXPECT_EQ(r.err, "Error!: report cd=1 music=1\n");
    const Capture c = readCapture(dir + "/capture.wav");
    ASSERT_GE(c.left.size(), size_t(300 * kBlock));
    for (int first = 0; first < 300; first += 50) {
        const Span s = blocks(first, first + 50);
        EXPECT_NEAR(decibels(rms(c.left, s.begin, s.end) / (0.5 / std::sqrt(2.0))), 0, 0.3) << "block " << first;
        EXPECT_NEAR(frequency(c.left, s.begin, s.end, c.rate), 440, 2) << "block " << first;
    }
}

// With no room left for a thread's stack, the drive's thread cannot start:
// the play ends, the program goes on.
TEST(CdAudio, ADriveThreadThatCannotStartEndsThePlay) {
    const std::string dir = makeTempDir();
    writeDisc(dir);
    EXPECT_EQ(inChild([&] {
                  ::setenv("KORVO_CD_DEVICE", (dir + "/disc.cue").c_str(), 1);
                  auto decoder = host::audio::openCdTrackDecoder(1, host::audio::CdPlayMode::Once);
                  std::vector<int16_t> frames(2 * 1024);
                  leaveOnly(size_t{512} << 10);
                  try {
                      std::thread([] {}).join();
                      return 3;  // no test: a thread still starts
                  } catch (const std::system_error&) {
                  }
                  int got;
                  while ((got = decoder->read(frames.data(), 1024)) < 0) {
                  }
                  return got;
              }),
              0);
}

TEST(CdAudio, NoDriveOrNoDiscPlaysNothing) {
    const std::string dir = makeTempDir();
    writeDisc(dir);
    ::mkdir((dir + "/folder.cue").c_str(), 0755);
    ::mkfifo((dir + "/fifo.cue").c_str(), 0644);
    const std::string cue = "FILE \"gone.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    ASSERT_TRUE(host::writeWholeFile(dir + "/nobin.cue", std::vector<uint8_t>(cue.begin(), cue.end())));
    const std::string junk(3000, '\x9c');
    ASSERT_TRUE(host::writeWholeFile(dir + "/junk.cue", std::vector<uint8_t>(junk.begin(), junk.end())));

    ::mkfifo((dir + "/fifobin.bin").c_str(), 0644);
    const std::string fifoCue = "FILE \"fifobin.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    ASSERT_TRUE(host::writeWholeFile(dir + "/fifobin.cue", std::vector<uint8_t>(fifoCue.begin(), fifoCue.end())));

    // A device that is no CD drive, a sheet that is not there, a folder, a
    // FIFO nobody writes to, a sheet without its image, a sheet whose image
    // is a FIFO, a sheet of noise.
    for (std::string device :
         {"/dev/null", "missing.cue", "folder.cue", "fifo.cue", "nobin.cue", "fifobin.cue", "junk.cue"}) {
        if (device[0] != '/') device = dir + "/" + device;
        CdRun run = playDisc(device);
        EXPECT_EQ(run.result.err, kReport) << device;
        const Capture& c = run.capture;
        EXPECT_GE(c.left.size(), size_t(380 * kBlock)) << device;
        EXPECT_LT(rms(c.left, 0, c.left.size()) + rms(c.right, 0, c.right.size()), 0.0001) << device;
    }
}

}  // namespace
