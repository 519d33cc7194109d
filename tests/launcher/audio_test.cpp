// Launcher's sound commands, heard in the capture output of a program run as
// a process: the volume and pan tables, clamping, handle checks, songs told
// from streams by name, a MIDI song, and a program without an output.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "hostlayer/base/files.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/launcher/launcher_program.h"
#include "tests/support/media_fixtures.h"

namespace {

// The audio fixtures, with a module named as an XM song, a WAV file whose
// name holds ".it", and the one-note MIDI song.
const std::string& launcherAudioDir() {
    // Filled once, on first use, and then shared by the tests, so they must treat the folder as
    // read-only.
    static const std::string dir = [] {
        const std::string d = makeTempDir();
        writeAudioFixtures(d);
        const auto copy = [&](const std::string& from, const std::string& to) {
            auto bytes = host::readWholeFile(d + "/" + from);
            EXPECT_TRUE(bytes && host::writeWholeFile(d + "/" + to, *bytes)) << to;
        };
        copy("song.mod", "SONG.XM");
        // The bytes are those of tone.wav, so any difference in how the two are handled comes from
        // the name alone.
        copy("tone.wav", "level.item.wav");
        EXPECT_TRUE(host::writeWholeFile(d + "/song.mid", oneNoteMidiSong()));
        return d;
    }();
    return dir;
}

struct AudioRun {
    ProcessResult result;
    std::map<std::string, int> values;  // the program's label=number lines
    Capture capture;
};

// Runs one part of the program with a capture file in a fresh folder, then collects its printed
// numbers and the recorded sound. The process has ended before the capture is read.
AudioRun runPart(const std::string& part, const std::string& workDir = launcherAudioDir()) {
    AudioRun run;
    const std::string capture = makeTempDir() + "/capture.wav";
    ProcessOptions options;
    options.workDir = workDir;
    options.env = {"KORVO_AUDIO_CAPTURE=" + capture};
    run.result = runLauncherProgram("launcher_audio", {part}, options);
    for (const std::string& line : lines(run.result.out)) {
        const size_t eq = line.find('=');
        // Lines without an equals sign are skipped, but text after one must start with a number,
        // or stoi throws.
        if (eq != std::string::npos) run.values[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
    }
    run.capture = readCapture(capture);
    return run;
}

TEST(LauncherAudio, VolumePanAndPitchTablesAndHandleChecks) {
    AudioRun run = runPart("levels");
    EXPECT_EQ(run.result.err, "");
    EXPECT_EQ(run.result.exitCode, 0);
    // The whole map is compared, so a missing or additional label fails as well as a wrong number.
    EXPECT_EQ(run.values, (std::map<std::string, int>{
        {"blip_ended", 0}, {"same_voice", 1}, {"new_id", 1}, {"stale_at", 196}, {"kept_playing", 1},
        {"bad_handle", 0}, {"wrong_class", 0}, {"string_alive", 11}, {"freed", 0}, {"free_slot", 0},
        {"not_a_song", 0}, {"cd", -1}, {"looped", 1}, {"still_looping", 1},
    }));
    const Capture& c = run.capture;
    // The program holds each setting for 20 blocks, so the argument is the block where a setting
    // begins.
    auto seg = [](int first) { return blocks(first, first + 20); };
    auto L = [&](int first) { return rms(c.left, seg(first).begin, seg(first).end); };
    auto R = [&](int first) { return rms(c.right, seg(first).begin, seg(first).end); };
    // Measures the louder side, because a sound panned hard to one side leaves nothing to measure
    // on the other.
    auto F = [&](int first) {
        const auto& side = L(first) > R(first) ? c.left : c.right;
        return frequency(side, seg(first).begin, seg(first).end, c.rate);
    };
    const double full = R(0);  // the right side is not reduced at the default pan
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354.
    EXPECT_NEAR(full, 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(F(0), 1000, 3);

    // 127 / 255 is 0.498, and the tolerance of 0.001 is tight enough to tell it from an exact
    // half.
    EXPECT_NEAR(R(20) / full, 127.0 / 255, 0.001) << "SoundVolume 0.5 gives 127";
    EXPECT_LT(R(40), 0.001) << "SoundPan -1 gives 0";
    EXPECT_NEAR(L(40), full, 0.005);
    EXPECT_NEAR(L(60), full, 0.005) << "SoundPan 0 gives 127, a hair left of centre";
    // The centre of 0 to 255 is 127.5. Pan 127 lies 0.5 to the left, so the right side drops to 1
    // - 0.5 / 127.5, about 0.996.
    EXPECT_NEAR(R(60) / L(60), 1 - 0.5 / 127.5, 0.001);
    EXPECT_LT(L(80), 0.001) << "SoundPan 1 gives 255";
    EXPECT_NEAR(R(80), full, 0.005);
    // 191 is 63.5 right of centre, which leaves the left side at about 0.502 of the right.
    EXPECT_NEAR(L(100) / R(100), 1 - 63.5 / 127.5, 0.002) << "SoundPan 0.5 gives 191";

    EXPECT_NEAR(L(120), full, 0.005) << "SoundVolume 9 clamps to full";
    EXPECT_LT(R(120), 0.001) << "SoundPan -7 clamps to the left";
    EXPECT_NEAR(F(120), 2000, 6) << "SoundPitch";
    EXPECT_LT(L(140) + R(140), 0.001) << "ChannelVolume -2 clamps to silence";
    EXPECT_NEAR(R(160), full, 0.005) << "ChannelVolume 5 clamps to full";
    EXPECT_LT(L(160), 0.001) << "ChannelPan 7 clamps to the right";
    EXPECT_NEAR(F(160), 500, 2) << "ChannelPitch";

    // The block comes from the program's own output, so the measurement follows the program if its
    // timing moves.
    const int stale = run.values["stale_at"];
    EXPECT_NEAR(L(stale), full, 0.005) << "untouched by the stale channel's volume, pan, pause and stop";
    EXPECT_GT(R(stale), 0.3);
    EXPECT_NEAR(F(stale), 1000, 3);
}

TEST(LauncherAudio, SongsByNameStreamsAndAMidiSong) {
    AudioRun run = runPart("music");
    EXPECT_EQ(run.result.err, "");
    auto& v = run.values;
    EXPECT_EQ(v, (std::map<std::string, int>{
        {"song_at", 0}, {"song_handle", 1}, {"replay_at", 40}, {"same_handle", 1}, {"still_playing", 1},
        {"ended", 0}, {"looping", 1}, {"song_stopped", 0}, {"stream_at", 174}, {"stream", 1},
        {"stream_playing", 1}, {"stream_stopped", 0}, {"item_wav", 0}, {"missing", 0},
        {"paused_at", 196}, {"paused_playing", 1}, {"midi_at", 237}, {"midi", 1},
    }));
    const Capture& c = run.capture;
    // Levels and frequencies in this test are taken from the left side alone.
    auto level = [&](int first, int last) { return rms(c.left, blocks(first, last).begin, blocks(first, last).end); };
    auto hz = [&](int first, int last) {
        return frequency(c.left, blocks(first, last).begin, blocks(first, last).end, c.rate);
    };
    // The 480 ms song, restarted at block 40, sounds until about block 90.
    EXPECT_GT(level(0, 40), 0.02);
    // The first playing would have ended near block 50, so sound from 60 to 85 can only come from
    // the restart.
    EXPECT_GT(level(60, 85), 0.02) << "the second PlayMusic restarted the song";
    EXPECT_LT(level(100, 110), 0.001) << "a song played without the loop flag ends";

    const int stream = v["stream_at"], paused = v["paused_at"], midi = v["midi_at"];
    EXPECT_NEAR(hz(stream, stream + 20), 1000, 3) << "tone.wav streams";
    // The stream starts at 174 and is measured for 20 blocks. Checking from one block after that
    // leaves room for the stop to take effect.
    EXPECT_LT(level(stream + 21, paused), 0.001) << "StopChannel closed the stream";
    // The channel starts at 196 and must stay silent until block 216, where the tone begins; the
    // two checks meet at that block.
    EXPECT_LT(level(paused, paused + 20), 0.001) << "started paused";
    EXPECT_NEAR(hz(paused + 20, paused + 40), 1000, 3) << "resumed";
    // Skips the first five blocks of the note and ends well before the silence checked from midi +
    // 61.
    const Span song = blocks(midi + 5, midi + 45);
    EXPECT_GT(rms(c.left, song.begin, song.end), 0.01);
    EXPECT_NEAR(spectralPeak(c.left, song.begin, song.end, c.rate), 440, 3) << "the MIDI song's A";
    EXPECT_LT(level(midi + 61, midi + 70), 0.001) << "stopped";
}

TEST(LauncherAudio, MediaHeaderlessAndMp3FilesStream) {
    AudioRun run = runPart("formats", mediaFixtureDir());
    EXPECT_EQ(run.result.err, "");
    EXPECT_EQ(run.values, (std::map<std::string, int>{{"wma", 1}, {"asf", 1}, {"raw", 1}, {"mp3", 1}}));
    const Capture& c = run.capture;
    struct Case {
        const char* name;
        int first;
        double hz;
    };
    // Each format gets a slot of 60 blocks. The tone is measured from 5 to 45 and the silence
    // after the stop from 51 to 60, so the mp3 tone at 180 is read over blocks 185 to 225.
    for (const Case& k : {Case{"wma", 0, 1000}, Case{"asf", 60, 1000}, Case{"raw", 120, 1000}, Case{"mp3", 180, 750}}) {
        const Span tone = blocks(k.first + 5, k.first + 45), after = blocks(k.first + 51, k.first + 60);
        // Ends the test if the capture is too short, since the measurements below would read
        // beyond its samples.
        ASSERT_GE(c.left.size(), after.end) << k.name;
        EXPECT_GT(rms(c.left, tone.begin, tone.end), 0.01) << k.name;
        EXPECT_NEAR(spectralPeak(c.left, tone.begin, tone.end, c.rate), k.hz, 3) << k.name;
        EXPECT_LT(rms(c.left, after.begin, after.end), 0.001) << k.name << " stopped by StopChannel";
    }
}

TEST(LauncherAudio, WithoutAnOutputTheProgramRunsSilent) {
    ProcessOptions options;
    options.workDir = launcherAudioDir();
    // The capture file lies in a folder that does not exist, so the output cannot be opened.
    // Loading and playing must then answer 0, with no error text and a normal exit.
    options.env = {"KORVO_AUDIO_CAPTURE=" + launcherAudioDir() + "/no/such/folder/capture.wav"};
    ProcessResult r = runLauncherProgram("launcher_audio", {"silent"}, options);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(lines(r.out), (std::vector<std::string>{"load=0", "play=0", "stream=0", "song=0", "playing=0", "cd=-1"}));
}

}  // namespace
