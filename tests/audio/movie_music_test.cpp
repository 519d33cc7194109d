// Sound that comes through FFmpeg, the MIDI synthesiser and the MPEG audio
// decoder: movie sound tracks, MIDI songs, .wma, .mp3 and headerless .raw
// streams, heard in the
// capture output of programs run as processes; and players that release
// what they take.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/audio/audio_fixtures.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/process_runner.h"

namespace {

struct CaptureRun {
    ProcessResult result;
    Capture capture;
};

CaptureRun runWithCapture(const std::string& program) {
    CaptureRun run;
    const std::string path = makeTempDir() + "/capture.wav";
    ProcessOptions options;
    options.workDir = mediaFixtureDir();
    options.env = {"KORVO_AUDIO_CAPTURE=" + path, "KORVO_MOVIE_FRAME_STEP=1"};
    // Only a program that hangs is stopped: 200 movies and 200 songs take
    // over a minute on an emulated, loaded machine.
    options.timeoutMs = 240000;
    run.result = runProcess({modulePath(program)}, options);
    run.capture = readCapture(path);
    return run;
}

// The first frame of the 10 ms block.
size_t at(int block) {
    return static_cast<size_t>(block) * kBlock;
}

TEST(MovieMusic, MovieSoundTrackPlaysWhileTheMovieDoes) {
    CaptureRun run = runWithCapture("movie_sound");
    EXPECT_EQ(run.result.err, "Error!: report tone=25 silent=10\n");
    const Capture& c = run.capture;
    ASSERT_GE(c.left.size(), at(160));
    EXPECT_GT(rms(c.left, at(5), at(90)), 0.05) << "the sound track sounds";
    EXPECT_NEAR(frequency(c.left, at(5), at(90), c.rate), 1000, 5);
    EXPECT_NEAR(frequency(c.right, at(5), at(90), c.rate), 1000, 5);
    EXPECT_LT(rms(c.left, at(102), at(160)), 0.001) << "silent after the movie, and during one without sound";
}

TEST(MovieMusic, MidiWmaRawAndMp3StreamsPlayAndStop) {
    CaptureRun run = runWithCapture("music_formats");
    // Nothing else on stderr: the decoders keep their notes on damaged
    // files (a cut MP3) to themselves.
    EXPECT_EQ(run.result.err, "Error!: report mid=1 wma=1 raw=1 mp3=1 asf=1 cut=2 bad=0\n");
    const Capture& c = run.capture;
    ASSERT_GE(c.left.size(), at(240));
    struct Case {
        const char* name;
        int first;
        double hz;
    };
    for (const Case& k : {Case{"mid", 0, 440}, Case{"wma", 60, 1000}, Case{"raw", 120, 1000},
                        Case{"mp3", 180, 750}}) {
        EXPECT_GT(rms(c.left, at(k.first + 5), at(k.first + 45)), 0.01) << k.name;
        EXPECT_NEAR(spectralPeak(c.left, at(k.first + 5), at(k.first + 45), c.rate), k.hz, 3) << k.name;
        EXPECT_LT(rms(c.left, at(k.first + 51), at(k.first + 60)), 0.001) << k.name << " stopped by StopChannel";
    }
}

// The instruments are ones that a partial General MIDI set lacks: each
// track must sound.
TEST(MovieMusic, EveryTrackOfAMidiSongSounds) {
    CaptureRun run = runWithCapture("midi_tracks");
    EXPECT_EQ(run.result.err, "Error!: report song=1\n");
    const Capture& c = run.capture;
    ASSERT_GE(c.left.size(), at(250));
    for (int track = 0; track < 5; ++track) {
        const size_t begin = at(50 * track + 5), end = at(50 * track + 35);
        EXPECT_GT(std::max(rms(c.left, begin, end), rms(c.right, begin, end)), 0.01) << "track " << track;
    }
}

TEST(MovieMusic, PlayersReleaseDescriptorsAndThreads) {
    CaptureRun run = runWithCapture("movie_release");
    EXPECT_EQ(run.result.err, "Error!: report opened=200 fds=0 threads=0 played=200 fds=0 threads=0\n");
}

}  // namespace
