// The sound commands of Launcher. No sound command raises an error: a sound
// handle that is not a live sound, a channel that was never handed out, a
// stale channel id and a free song slot are all ignored (0 where a value is
// asked for). Volumes, pans and pitches are clamped to what the kit plays.
#include "guiruntime/audio/audio_driver.h"
#include "guiruntime/run/system_commands.h"
#include "guiruntime/string/krstring.h"
#include "hostlayer/audio/levels.h"
#include "shared/run/command_thunk.h"

using host::audio::AudioKit;

namespace {

KRSound* soundOf(int32_t handle) {
    return liveHandle<KRSound>(handle);
}

int32_t loadSound(KRString* file) {
    return handleOf(audioDriver().loadSound(file->str()));
}

void freeSound(int32_t handle) {
    if (KRSound* sound = soundOf(handle)) KRObject::release(sound);
}

void loopSound(int32_t handle) {
    if (KRSound* sound = soundOf(handle)) sound->kit.setSampleLoop(sound->sample, true);
}

void soundPitch(int32_t handle, int32_t pitch) {
    if (KRSound* sound = soundOf(handle)) {
        sound->frequency = pitch;
        sound->defaultsApplied = false;
    }
}

void soundVolume(int32_t handle, float volume) {
    if (KRSound* sound = soundOf(handle)) {
        sound->volume = host::audio::volumeToKit(volume);
        sound->defaultsApplied = false;
    }
}

void soundPan(int32_t handle, float pan) {
    if (KRSound* sound = soundOf(handle)) {
        sound->pan = host::audio::panToKit(pan);
        sound->defaultsApplied = false;
    }
}

int32_t playSound(int32_t handle, int32_t flags) {
    KRSound* sound = soundOf(handle);
    return sound ? audioDriver().playSound(sound, flags) : 0;
}

int32_t playMusic(KRString* file, int32_t flags) {
    return audioDriver().playMusic(file->str(), flags);
}

int32_t playCDTrack(int32_t, int32_t) {
    return -1;
}

// Runs `onVoice` for a kit channel, `onSong` for a song in use; nothing
// while the kit is closed or for 0.
template <class OnVoice, class OnSong>
void withChannel(int32_t channel, OnVoice onVoice, OnSong onSong) {
    AudioKit* kit = audioDriver().kit();
    if (!kit || channel == 0) return;
    if (channel > 0) {
        onVoice(*kit);
    } else if (KRSong* song = audioDriver().songOf(channel)) {
        onSong(*kit, song->music);
    }
}

void stopChannel(int32_t channel) {
    withChannel(
        channel, [&](AudioKit&) { audioDriver().stopChannel(channel); },
        [](AudioKit& kit, host::audio::Music* music) { kit.stopMusic(music); });
}

void setChannelPaused(int32_t channel, bool paused) {
    withChannel(
        channel, [&](AudioKit& kit) { kit.setPaused(channel, paused); },
        [&](AudioKit& kit, host::audio::Music* music) { kit.setMusicPaused(music, paused); });
}

void pauseChannel(int32_t channel) {
    setChannelPaused(channel, true);
}

void resumeChannel(int32_t channel) {
    setChannelPaused(channel, false);
}

void channelPitch(int32_t channel, int32_t pitch) {
    withChannel(
        channel, [&](AudioKit& kit) { kit.setFrequency(channel, pitch); }, [](AudioKit&, host::audio::Music*) {});
}

void channelVolume(int32_t channel, float volume) {
    const int level = host::audio::volumeToKit(volume);
    withChannel(
        channel, [&](AudioKit& kit) { kit.setVolume(channel, level); },
        [&](AudioKit& kit, host::audio::Music* music) { kit.setMusicVolume(music, level); });
}

void channelPan(int32_t channel, float pan) {
    withChannel(
        channel, [&](AudioKit& kit) { kit.setPan(channel, host::audio::panToKit(pan)); },
        [](AudioKit&, host::audio::Music*) {});
}

int32_t channelPlaying(int32_t channel) {
    AudioKit* kit = audioDriver().kit();
    // A program that asks is waiting for sound: with the capture output
    // this is where time passes.
    if (kit) kit->captureTick();
    bool playing = false;
    withChannel(
        channel, [&](AudioKit& k) { playing = k.isPlaying(channel); },
        [&](AudioKit& k, host::audio::Music* music) { playing = !k.isMusicFinished(music); });
    return playing ? 1 : 0;
}

}  // namespace

void registerSoundCommands(SymbolAdder add) {
    registerCommand<loadSound>(add, "%LoadSound$filename");
    registerCommand<freeSound>(add, "FreeSound%sound");
    registerCommand<loopSound>(add, "LoopSound%sound");
    registerCommand<soundPitch>(add, "SoundPitch%sound%pitch");
    registerCommand<soundVolume>(add, "SoundVolume%sound#volume");
    registerCommand<soundPan>(add, "SoundPan%sound#pan");
    registerCommand<playSound>(add, "%PlaySound%sound%flags=0");
    registerCommand<playMusic>(add, "%PlayMusic$file%flags=0");
    registerCommand<playCDTrack>(add, "%PlayCDTrack%track%flags=0");
    registerCommand<stopChannel>(add, "StopChannel%channel");
    registerCommand<pauseChannel>(add, "PauseChannel%channel");
    registerCommand<resumeChannel>(add, "ResumeChannel%channel");
    registerCommand<channelPitch>(add, "ChannelPitch%channel%pitch");
    registerCommand<channelVolume>(add, "ChannelVolume%channel#volume");
    registerCommand<channelPan>(add, "ChannelPan%channel#pan");
    registerCommand<channelPlaying>(add, "%ChannelPlaying%channel");
}
