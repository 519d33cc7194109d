#pragma once
// The sound commands of both runtimes, LoadSound to ChannelPlaying: samples,
// music, CD audio and control of playing channels. What each runtime makes
// its own comes through its binding B:
//   Text                       the string type in and out
//   sound(handle)              the sound behind a handle, or null (0 is no
//                              sound); the binding applies its handle policy
//   loadSound(name, use3d), freeSound(sound), playSound(sound, flags),
//   playMusic(name, flags), playCDTrack(track, mode)
//                              the runtime's sound objects and music
//   channel(handle)            a channel with stop, setPaused, setPitch,
//                              setVolume, setPan and isPlaying (a pointer or
//                              an optional), or nothing: an unknown channel
//                              is ignored
//   kit()                      the audio kit if it is open
//   kPlayFlags                 whether PlaySound and PlayMusic take flags
//   kPlayMusic, kPlayCDTrack   those commands' signatures
#include <cstdint>
#include <string>

#include "shared/run/command_thunk.h"

template <class B>
struct SoundCommands {
    using Text = typename B::Text;
    using Str = typename Text::Str;

    static int32_t loadSound(Str* file) {
        const std::string name = Text::take(file);
        return B::loadSound(name, false);
    }

    static int32_t load3DSound(Str* file) {
        const std::string name = Text::take(file);
        return B::loadSound(name, true);
    }

    static void freeSound(int32_t handle) {
        if (auto* sound = B::sound(handle)) B::freeSound(sound);
    }

    static void loopSound(int32_t handle) {
        if (auto* sound = B::sound(handle)) sound->setLoop(true);
    }

    static void soundPitch(int32_t handle, int32_t pitch) {
        if (auto* sound = B::sound(handle)) sound->setPitch(pitch);
    }

    static void soundVolume(int32_t handle, float volume) {
        if (auto* sound = B::sound(handle)) sound->setVolume(volume);
    }

    static void soundPan(int32_t handle, float pan) {
        if (auto* sound = B::sound(handle)) sound->setPan(pan);
    }

    static int32_t playSound(int32_t handle, int32_t flags) {
        auto* sound = B::sound(handle);
        return sound ? B::playSound(sound, flags) : 0;
    }

    static int32_t playMusic(Str* file, int32_t flags) {
        const std::string name = Text::take(file);
        return B::playMusic(name, flags);
    }

    static int32_t playSoundOnce(int32_t handle) { return playSound(handle, 0); }
    static int32_t playMusicOnce(Str* file) { return playMusic(file, 0); }

    static int32_t playCDTrack(int32_t track, int32_t mode) { return B::playCDTrack(track, mode); }

    static void stopChannel(int32_t handle) {
        if (auto channel = B::channel(handle)) channel->stop();
    }

    static void pauseChannel(int32_t handle) {
        if (auto channel = B::channel(handle)) channel->setPaused(true);
    }

    static void resumeChannel(int32_t handle) {
        if (auto channel = B::channel(handle)) channel->setPaused(false);
    }

    static void channelPitch(int32_t handle, int32_t pitch) {
        if (auto channel = B::channel(handle)) channel->setPitch(pitch);
    }

    static void channelVolume(int32_t handle, float volume) {
        if (auto channel = B::channel(handle)) channel->setVolume(volume);
    }

    static void channelPan(int32_t handle, float pan) {
        if (auto channel = B::channel(handle)) channel->setPan(pan);
    }

    static int32_t channelPlaying(int32_t handle) {
        // A program that asks is waiting for sound: with the capture output
        // this is where time passes.
        if (auto* kit = B::kit()) kit->captureTick();
        auto channel = B::channel(handle);
        return channel && channel->isPlaying() ? 1 : 0;
    }

    static void link(SymbolAdder add) {
        registerCommand<&loadSound>(add, "%LoadSound$filename");
        registerCommand<&freeSound>(add, "FreeSound%sound");
        registerCommand<&loopSound>(add, "LoopSound%sound");
        registerCommand<&soundPitch>(add, "SoundPitch%sound%pitch");
        registerCommand<&soundVolume>(add, "SoundVolume%sound#volume");
        registerCommand<&soundPan>(add, "SoundPan%sound#pan");
        if constexpr (B::kPlayFlags) {
            registerCommand<&playSound>(add, "%PlaySound%sound%flags=0");
            registerCommand<&playMusic>(add, B::kPlayMusic);
        } else {
            registerCommand<&playSoundOnce>(add, "%PlaySound%sound");
            registerCommand<&playMusicOnce>(add, B::kPlayMusic);
        }
        registerCommand<&playCDTrack>(add, B::kPlayCDTrack);
        registerCommand<&stopChannel>(add, "StopChannel%channel");
        registerCommand<&pauseChannel>(add, "PauseChannel%channel");
        registerCommand<&resumeChannel>(add, "ResumeChannel%channel");
        registerCommand<&channelPitch>(add, "ChannelPitch%channel%pitch");
        registerCommand<&channelVolume>(add, "ChannelVolume%channel#volume");
        registerCommand<&channelPan>(add, "ChannelPan%channel#pan");
        registerCommand<&channelPlaying>(add, "%ChannelPlaying%channel");
    }
};
