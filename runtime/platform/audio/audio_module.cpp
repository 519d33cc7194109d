// The sound commands: samples, music, CD audio and control of playing
// channels. Handles are object addresses; every handle from a program is
// looked up among the live objects before it is used.
#include "runtime/platform/audio/audio_module.h"

#include <cstdint>

#include "runtime/core/lang/krstr.h"
#include "runtime/core/run/modules.h"
#include "runtime/platform/audio/gxaudio.h"
#include "runtime/platform/audio/gxchannel.h"
#include "runtime/platform/audio/gxsound.h"
#include "runtime/platform/gxruntime/gxruntime.h"
#include "shared/run/command_thunk.h"

namespace {

gxAudio* audio = nullptr;
bool audioOpenTried = false;

// The audio device opens when the first sound is loaded or played, so that
// a program without sound never starts it.
gxAudio* openedAudio() {
    if (!audio && !audioOpenTried) {
        audioOpenTried = true;
        audio = activeGxRuntime->openAudio(0);
    }
    return audio;
}

int toHandle(const void* object) {
    return static_cast<int>(reinterpret_cast<uintptr_t>(object));
}

// The sound behind a non-zero handle, or null: an unknown handle is a
// runtime error while the debug flag is set and is ignored otherwise.
gxSound* soundOf(int handle) {
    return checkFound(audio ? audio->sounds().find(handle) : nullptr, "Sound does not exist");
}

gxChannel* channelOf(int handle) {
    if (!handle || !audio) return nullptr;
    return audio->channels().find(handle);
}

int loadSound(krStr* filename) {
    std::string name = krStr::take(filename);
    gxAudio* kit = openedAudio();
    return kit ? toHandle(kit->loadSound(name, false)) : 0;
}

int load3DSound(krStr* filename) {
    std::string name = krStr::take(filename);
    gxAudio* kit = openedAudio();
    return kit ? toHandle(kit->loadSound(name, true)) : 0;
}

void freeSound(int sound) {
    if (!sound) return;
    if (gxSound* s = soundOf(sound)) audio->freeSound(s);
}

void loopSound(int sound) {
    if (!sound) return;
    if (gxSound* s = soundOf(sound)) s->setLoop(true);
}

void soundPitch(int sound, int pitch) {
    if (!sound) return;
    if (gxSound* s = soundOf(sound)) s->setPitch(pitch);
}

void soundVolume(int sound, float volume) {
    if (!sound) return;
    if (gxSound* s = soundOf(sound)) s->setVolume(volume);
}

void soundPan(int sound, float pan) {
    if (!sound) return;
    if (gxSound* s = soundOf(sound)) s->setPan(pan);
}

int playSound(int sound) {
    if (!sound) return 0;
    gxSound* s = soundOf(sound);
    return s ? toHandle(s->play()) : 0;
}

int playMusic(krStr* midifile) {
    std::string name = krStr::take(midifile);
    gxAudio* kit = openedAudio();
    return kit ? toHandle(kit->playMusic(name, 0)) : 0;
}

int playCDTrack(int track, int mode) {
    gxAudio* kit = openedAudio();
    return kit ? toHandle(kit->playCDTrack(track, mode)) : 0;
}

void stopChannel(int channel) {
    if (gxChannel* c = channelOf(channel)) c->stop();
}

void pauseChannel(int channel) {
    if (gxChannel* c = channelOf(channel)) c->setPaused(true);
}

void resumeChannel(int channel) {
    if (gxChannel* c = channelOf(channel)) c->setPaused(false);
}

void channelPitch(int channel, int pitch) {
    if (gxChannel* c = channelOf(channel)) c->setPitch(pitch);
}

void channelVolume(int channel, float volume) {
    if (gxChannel* c = channelOf(channel)) c->setVolume(volume);
}

void channelPan(int channel, float pan) {
    if (gxChannel* c = channelOf(channel)) c->setPan(pan);
}

int channelPlaying(int channel) {
    // A program that asks is waiting for sound: in capture mode this is
    // where time passes.
    if (audio) audio->kit().captureTick();
    gxChannel* c = channelOf(channel);
    return c && c->isPlaying() ? 1 : 0;
}

}  // namespace

gxAudio* audioModuleAudio() {
    return openedAudio();
}

bool audio_create() {
    audio = nullptr;
    audioOpenTried = false;
    return true;
}

void audio_destroy() {
    if (audio) activeGxRuntime->closeAudio(audio);
    audio = nullptr;
}

void audio_link(SymbolAdder add) {
    registerCommand<loadSound>(add, "%LoadSound$filename");
    registerCommand<freeSound>(add, "FreeSound%sound");
    registerCommand<loopSound>(add, "LoopSound%sound");
    registerCommand<soundPitch>(add, "SoundPitch%sound%pitch");
    registerCommand<soundVolume>(add, "SoundVolume%sound#volume");
    registerCommand<soundPan>(add, "SoundPan%sound#pan");
    registerCommand<playSound>(add, "%PlaySound%sound");
    registerCommand<playMusic>(add, "%PlayMusic$midifile");
    registerCommand<playCDTrack>(add, "%PlayCDTrack%track%mode=1");
    registerCommand<stopChannel>(add, "StopChannel%channel");
    registerCommand<pauseChannel>(add, "PauseChannel%channel");
    registerCommand<resumeChannel>(add, "ResumeChannel%channel");
    registerCommand<channelPitch>(add, "ChannelPitch%channel%pitch");
    registerCommand<channelVolume>(add, "ChannelVolume%channel#volume");
    registerCommand<channelPan>(add, "ChannelPan%channel#pan");
    registerCommand<channelPlaying>(add, "%ChannelPlaying%channel");
    registerCommand<load3DSound>(add, "%Load3DSound$filename");
}
