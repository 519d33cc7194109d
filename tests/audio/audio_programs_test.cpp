// Programs that play sound, run as processes with the capture output, and
// what they wrote there.
#include <gtest/gtest.h>

#include "hostlayer/base/files.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/process_runner.h"

namespace {

// Runs each test program as a child process, then checks the report it wrote to stderr and, when
// it ran with capture, the sound it produced. runWithCapture gathers both results in one AudioRun,
// and the tests slice the capture into 10 ms blocks by fixed numbers. Those numbers mirror each
// program's own timeline, so a changed wait or play order in a program shifts every later check
// here.
struct AudioRun {
    ProcessResult result;
    Capture capture;
    std::string capturePath;
};


AudioRun runWithCapture(const std::string& module) {
    AudioRun run;
    run.capturePath = makeTempDir() + "/capture.wav";
    ProcessOptions options;
    options.workDir = fixtureDir();
    options.env = {"KORVO_AUDIO_CAPTURE=" + run.capturePath};
    // The process must have ended before the capture is read. Each run gets its own temporary
    // folder, so a second run cannot overwrite the first one's file.
    run.result = runProcess({modulePath(module)}, options);
    run.capture = readCapture(run.capturePath);
    return run;
}

TEST(AudioPrograms, ToneSettingsShowInTheCapture) {
    AudioRun run = runWithCapture("audio_tone");
    EXPECT_EQ(run.result.err, "");
    EXPECT_EQ(run.result.exitCode, 0);
    const Capture& c = run.capture;
    EXPECT_EQ(c.rate, 44100);
    // Ten settings of 20 blocks each: 10 * 20 * 441 = 88200 frames, or 2 s. This is an ASSERT
    // because the segments below index up to that length.
    ASSERT_EQ(c.left.size(), size_t(10 * 20 * kBlock));

    // Setting k without its first and last block, which keeps the changeover out: k = 1 measures
    // frames 21 * 441 = 9261 up to 39 * 441 = 17199.
    auto seg = [](int k) { return blocks(20 * k, 20 * k + 20); };
    auto L = [&](int k) { return rms(c.left, seg(k).begin, seg(k).end); };
    auto R = [&](int k) { return rms(c.right, seg(k).begin, seg(k).end); };
    auto F = [&](int k) {
        // Measures the louder side, since a hard-panned setting leaves the other one without a
        // usable tone.
        const auto& side = L(k) > R(k) ? c.left : c.right;
        return frequency(side, seg(k).begin, seg(k).end, c.rate);
    };
    const double full = 0.5 / std::sqrt(2.0);  // the fixture's sine at -6 dB

    EXPECT_NEAR(F(0), 1000, 3);
    EXPECT_NEAR(L(0), full, 0.01);
    EXPECT_NEAR(R(0), full, 0.01);
    EXPECT_NEAR(F(1), 500, 2) << "ChannelPitch at half the file rate";
    // Half the amplitude is 20 * log10(0.5), about -6 dB; a quarter, further down, is about -12
    // dB.
    EXPECT_NEAR(decibels(L(2) / L(0)), -6, 0.3) << "ChannelVolume 0.5";
    EXPECT_NEAR(F(2), 1000, 3);
    EXPECT_LT(R(3), 0.001) << "ChannelPan -1";
    EXPECT_NEAR(L(3), L(0), 0.01);
    EXPECT_LT(L(4), 0.001) << "ChannelPan 1";
    EXPECT_NEAR(R(4), R(0), 0.01);
    EXPECT_NEAR(L(5), L(0), 0.001) << "SoundVolume leaves a playing sound alone";
    EXPECT_NEAR(decibels(L(6) / L(0)), -12, 0.3) << "SoundVolume 0.25 on the next play";
    EXPECT_LT(L(7), 0.001) << "SoundPan 4 clamps to the right";
    EXPECT_NEAR(R(7), R(0), 0.01) << "SoundVolume 9 clamps to full";
    EXPECT_NEAR(F(7), 2000, 6) << "SoundPitch";
    EXPECT_LT(R(8), 0.001) << "ChannelPan -7 clamps to the left";
    EXPECT_NEAR(L(8), L(0), 0.01) << "ChannelVolume 5 clamps to full";
    EXPECT_NEAR(F(8), 1000, 3);
    EXPECT_LT(L(9) + R(9), 0.001) << "ChannelVolume -2 clamps to silence";

    // Capture mixing is driven by the program, not by the wall clock.
    AudioRun again = runWithCapture("audio_tone");
    EXPECT_EQ(host::readWholeFile(again.capturePath), host::readWholeFile(run.capturePath));
}

TEST(AudioPrograms, ChannelsPlayingStaleAndBadHandles) {
    AudioRun run = runWithCapture("audio_channels");
    EXPECT_EQ(run.result.err,
              "Error!: report loaded=1 start=1 paused=1 rest=8 ended=0 stopped=0 old=0 new=1 freed=0 "
              "zero=0 unknown=0 bad=0 flac=1 ogg3d=1 cd=1\n");
    // Blocks 53..73: the tone that took the stale handle's voice, untouched
    // by the volume, pitch, pause and stop sent through the old handle.
    const Capture& c = run.capture;
    const Span s = blocks(53, 74);
    EXPECT_NEAR(rms(c.left, s.begin, s.end), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(frequency(c.left, s.begin, s.end, c.rate), 1000, 3);
    // Counts from block 74 itself, without the margin that blocks() leaves, so the stop has to
    // take effect right at the block boundary.
    EXPECT_LT(rms(c.left, 74 * kBlock, c.left.size()), 0.001) << "nothing after the stop";
}

TEST(AudioPrograms, MusicModulesLoopAndStreamsRestart) {
    AudioRun run = runWithCapture("audio_music");
    EXPECT_EQ(run.result.err,
              "Error!: report song=1 songstop=0 same=1 rest=39 over=0 replay=1 caps=0 bad=0\n");
    const Capture& c = run.capture;
    const Span song = blocks(0, 60);
    EXPECT_GT(rms(c.left, song.begin, song.end), 0.02) << "the module sounds";
    // Blocks 50 to 58 start at 500 ms, so only a looped module is still heard there.
    EXPECT_GT(rms(c.left, 50 * kBlock, 59 * kBlock), 0.02) << "and still sounds after its 480 ms";
    EXPECT_LT(rms(c.left, 60 * kBlock, 61 * kBlock), 0.001) << "stopped";

    // The replay comes 100 ms into the 200 ms of 500 Hz. Had the stream merely gone on, 1500 Hz
    // would begin at block 81, inside the restarted span.
    const Span first = blocks(61, 71), restarted = blocks(71, 91), second = blocks(91, 111);
    EXPECT_NEAR(frequency(c.left, first.begin, first.end, c.rate), 500, 3);
    EXPECT_NEAR(frequency(c.left, restarted.begin, restarted.end, c.rate), 500, 3)
        << "PlayMusic of the same name starts the stream over";
    EXPECT_NEAR(frequency(c.left, second.begin, second.end, c.rate), 1500, 5);
    EXPECT_LT(rms(c.left, 111 * kBlock, 112 * kBlock), 0.001) << "the stream ended";
}

TEST(AudioPrograms, SoundDevicePlaysInRealTime) {
    ProcessOptions options;
    options.workDir = fixtureDir();
    ProcessResult r = runProcess({modulePath("audio_device")}, options);
    EXPECT_EQ(r.err, "Error!: report blip=1 tune=1 ended=0\n");
    EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
