// The audio object, sounds and channels in-process on a capture kit: 3D
// placement, the channel pool, music looping, and the debug-flag check of
// the sound commands.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "hostlayer/audio/audio_kit.h"
#include "runtime/core/host/main_runtime_interface.h"
#include "runtime/platform/audio/gxaudio.h"
#include "runtime/platform/audio/gxchannel.h"
#include "runtime/platform/audio/gxsound.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/process_runner.h"
#include "tests/support/registered_commands.h"
#include "tests/support/test_debugger.h"

namespace {

using host::audio::AudioKit;


std::unique_ptr<gxAudio> captureAudio(const std::string& path) {
    auto kit = AudioKit::openCapture(path);
    EXPECT_TRUE(kit);
    return std::make_unique<gxAudio>(nullptr, std::move(kit));
}

void waitBlocks(gxAudio& audio, int n) {
    for (int i = 0; i < n; ++i) audio.kit().captureTick();
}

TEST(AudioObjects, SoundsArePlacedAroundTheListener) {
    const std::string path = makeTempDir() + "/3d.wav";
    {
        auto audio = captureAudio(path);
        gxSound* sound = audio->loadSound(fixtureDir() + "/tone.wav", true);
        ASSERT_TRUE(sound);
        sound->setLoop(true);
        audio->set3dOptions(1, 1, 1);
        const float origin[3] = {0, 0, 0}, forward[3] = {0, 0, 1}, up[3] = {0, 1, 0};
        audio->set3dListener(origin, origin, forward, up);

        // Each case plays for 20 blocks: position, velocity.
        const float cases[][6] = {
            {2, 0, 0, 0, 0, 0},      // 0: two metres to the right
            {8, 0, 0, 0, 0, 0},      // 1: eight metres to the right
            {0, 0, 40, 0, 0, -34},   // 2: ahead, approaching at a tenth of the speed of sound
            {0, 0, 40, 0, 0, 34},    // 3: ahead, going away
            {-2, 0, 0, 0, 0, 0},     // 4: to the left
        };
        for (const auto& c : cases) {
            gxChannel* ch = sound->play3d(c, c + 3);
            ASSERT_TRUE(ch);
            waitBlocks(*audio, 20);
            ch->stop();
        }
        // A channel keeps following set3d: near, then moved far away.
        gxChannel* ch = sound->play3d(cases[0], origin);
        waitBlocks(*audio, 20);
        ch->set3d(cases[1], origin);
        waitBlocks(*audio, 20);
        ch->stop();
    }
    const Capture c = readCapture(path);
    ASSERT_EQ(c.left.size(), size_t(7 * 20 * kBlock));
    auto span = [](int k) { return std::pair<size_t, size_t>((20 * k + 1) * kBlock, (20 * k + 19) * kBlock); };
    auto L = [&](int k) { return rms(c.left, span(k).first, span(k).second); };
    auto R = [&](int k) { return rms(c.right, span(k).first, span(k).second); };
    auto F = [&](int k) { return frequency(c.left, span(k).first, span(k).second, c.rate); };

    EXPECT_GT(R(0), 10 * L(0) + 0.01) << "right of the listener";
    EXPECT_GT(L(4), 10 * R(4) + 0.01) << "left of the listener";
    EXPECT_NEAR(decibels(R(1) / R(0)), decibels((1.0 / 8) / (1.0 / 2)), 0.3) << "roll-off with distance";
    EXPECT_NEAR(F(2), 1000 * 340.0 / (340 - 34), 5) << "approaching: higher";
    EXPECT_NEAR(F(3), 1000 * 340.0 / (340 + 34), 5) << "going away: lower";
    EXPECT_NEAR(R(5), R(0), 0.005);
    EXPECT_NEAR(R(6), R(1), 0.005) << "set3d moves a playing sound";
}

TEST(AudioObjects, DistanceAndDopplerFactorsScaleTheEffects) {
    const std::string path = makeTempDir() + "/factors.wav";
    {
        auto audio = captureAudio(path);
        gxSound* sound = audio->loadSound(fixtureDir() + "/tone.wav", true);
        ASSERT_TRUE(sound);
        const float origin[3] = {0, 0, 0}, forward[3] = {0, 0, 1}, up[3] = {0, 1, 0};
        const float far[3] = {0, 0, 8}, toward[3] = {0, 0, -34};
        audio->set3dListener(origin, origin, forward, up);
        // 8 units at 4 units a metre with no roll-off, and no Doppler shift.
        audio->set3dOptions(0, 0, 4);
        gxChannel* ch = sound->play3d(far, toward);
        waitBlocks(*audio, 20);
        ch->stop();
        // Roll-off 2: 8 units are 2 metres, 1 / (1 + 2 * 1) of the level.
        audio->set3dOptions(2, 1, 4);
        ch = sound->play3d(far, origin);
        waitBlocks(*audio, 20);
        ch->stop();
    }
    const Capture c = readCapture(path);
    const double full = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(rms(c.left, kBlock, 19 * kBlock), full, 0.01);
    EXPECT_NEAR(frequency(c.left, kBlock, 19 * kBlock, c.rate), 1000, 3);
    EXPECT_NEAR(rms(c.left, 21 * kBlock, 39 * kBlock), full / 3, 0.01);
}

TEST(AudioObjects, StereoSoundsKeepTheirSidesAnd3DSoundsMixThemDown) {
    const std::string path = makeTempDir() + "/stereo.wav";
    {
        auto audio = captureAudio(path);
        gxSound* flat = audio->loadSound(fixtureDir() + "/stereo.wav", false);
        gxSound* spatial = audio->loadSound(fixtureDir() + "/stereo.wav", true);
        ASSERT_TRUE(flat && spatial);
        gxChannel* ch = flat->play();
        waitBlocks(*audio, 20);
        ch->setPitch(44100);
        waitBlocks(*audio, 20);
        ch->stop();
        const float ahead[3] = {0, 0, 0.5f}, still[3] = {0, 0, 0};
        ch = spatial->play3d(ahead, still);
        waitBlocks(*audio, 20);
        ch->stop();
    }
    const Capture c = readCapture(path);
    auto F = [&](const std::vector<float>& side, int k) {
        return frequency(side, (20 * k + 1) * kBlock, (20 * k + 19) * kBlock, c.rate);
    };
    EXPECT_NEAR(F(c.left, 0), 1000, 3);
    EXPECT_NEAR(F(c.right, 0), 2000, 6);
    EXPECT_NEAR(F(c.left, 1), 2000, 6) << "ChannelPitch at twice the file rate";
    EXPECT_NEAR(F(c.right, 1), 4000, 12);
    // Mixed down to one channel, the same on both sides.
    const size_t b = 41 * kBlock, e = 59 * kBlock;
    EXPECT_GT(rms(c.left, b, e), 0.1);
    for (size_t i = b; i < e; ++i) ASSERT_EQ(c.left[i], c.right[i]) << i;
}

TEST(AudioObjects, PoolGrowsWhenEverySlotIsBusy) {
    auto audio = captureAudio(makeTempDir() + "/pool.wav");
    gxSound* sound = audio->loadSound(fixtureDir() + "/blip.wav", false);
    ASSERT_TRUE(sound);
    std::set<gxChannel*> channels;
    for (int i = 0; i < 5000; ++i) {
        gxChannel* ch = sound->play();
        ASSERT_TRUE(ch) << i;
        channels.insert(ch);
    }
    EXPECT_EQ(channels.size(), 5000u);
    for (gxChannel* ch : channels) ASSERT_TRUE(ch->isPlaying());
    for (gxChannel* ch : channels) ASSERT_EQ(audio->verifyChannel(ch), ch);

    // Once they have ended, the empty slots of the grown pool are filled
    // with new channel objects; after that old ones are reused.
    waitBlocks(*audio, 11);
    for (int i = 5000; i < 8192; ++i) ASSERT_FALSE(channels.count(sound->play())) << i;
    EXPECT_TRUE(channels.count(sound->play()));
}

TEST(AudioObjects, ModulesLoopUnlessLoopingIsOff) {
    auto kit = AudioKit::openCapture(makeTempDir() + "/music.wav");
    host::audio::Music* looping = kit->loadMusic(fixtureDir() + "/song.mod");
    host::audio::Music* once = kit->loadMusic(fixtureDir() + "/song.mod");
    ASSERT_TRUE(looping && once);
    kit->setMusicLooping(once, false);
    kit->playMusic(looping);
    kit->playMusic(once);
    int blocks = 0;
    while (!kit->isMusicFinished(once) && blocks < 200) {
        kit->captureTick();
        ++blocks;
    }
    // The song lasts 480 ms; the renderer lets the last notes ring a little.
    EXPECT_GE(blocks, 48);
    EXPECT_LE(blocks, 60);
    EXPECT_FALSE(kit->isMusicFinished(looping));
    kit->captureTick();
    EXPECT_FALSE(kit->isMusicFinished(looping));
}

// Runs a C++ function as a program with a debugger, so that the debug flag
// is set, and hands it the registered sound commands.
template <typename Fn>
Fn command(const char* signature) {
    return registeredCommand<Fn>(signature);
}

using IntCommand = void(KR_STDCALL*)(int);
using IntQuery = int(KR_STDCALL*)(int);
using ChannelFloat = void(KR_STDCALL*)(int, float);

TEST(AudioObjects, UnknownSoundIsAnErrorWithTheDebugFlag) {
    static int played = -1;
    RecordingDebugger d;
    runtimeGetRuntime()->execute(
        [] {
            // Channel handles have no error: unknown ones are ignored.
            command<IntCommand>("StopChannel%channel")(0x1234);
            command<ChannelFloat>("ChannelVolume%channel#volume")(0x1234, 0.5f);
            played = command<IntQuery>("%ChannelPlaying%channel")(0x1234);
            command<IntCommand>("FreeSound%sound")(0);  // 0 is no sound, not an error
            command<IntCommand>("FreeSound%sound")(0x1234);
            played = 99;
        },
        "", &d);
    EXPECT_EQ(played, 0);
    ASSERT_EQ(d.messages.size(), 1u);
    EXPECT_EQ(d.messages[0].text, "Sound does not exist");
    EXPECT_TRUE(d.messages[0].serious);
}

}  // namespace
