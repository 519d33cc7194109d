// Main's binding of the sound commands (shared/sound/sound_commands.h), and
// Load3DSound. Handles are object addresses; every handle from a program is
// looked up among the live objects before it is used. An unknown sound is a
// runtime error while the debug flag is set and is ignored otherwise; an
// unknown channel is always ignored.
#include "runtime/platform/audio/audio_module.h"

#include <cstdint>

#include "runtime/core/lang/main_text.h"
#include "runtime/core/run/modules.h"
#include "runtime/platform/audio/audio_host.h"
#include "runtime/platform/audio/gxaudio.h"
#include "runtime/platform/audio/gxchannel.h"
#include "runtime/platform/audio/gxsound.h"
#include "shared/sound/sound_commands.h"

namespace {

AudioHost* runtimeHost = nullptr;
gxAudio* audio = nullptr;
bool audioOpenTried = false;

// The audio device opens when the first sound is loaded or played, so that
// a program without sound never starts it.
gxAudio* openedAudio() {
    if (!audio && !audioOpenTried) {
        audioOpenTried = true;
        audio = runtimeHost->openAudio(0);
    }
    return audio;
}

int toHandle(const void* object) {
    return static_cast<int>(reinterpret_cast<uintptr_t>(object));
}

struct MainSoundBinding {
    using Text = MainText;
    static constexpr bool kPlayFlags = false;
    static constexpr const char* kPlayMusic = "%PlayMusic$midifile";
    static constexpr const char* kPlayCDTrack = "%PlayCDTrack%track%mode=1";

    static gxSound* sound(int handle) {
        if (!handle) return nullptr;
        return checkFound(audio ? audio->sounds().find(handle) : nullptr, "Sound does not exist");
    }

    static gxChannel* channel(int handle) {
        if (!handle || !audio) return nullptr;
        return audio->channels().find(handle);
    }

    static host::audio::AudioKit* kit() { return audio ? &audio->kit() : nullptr; }

    static int loadSound(const std::string& name, bool use3d) {
        gxAudio* opened = openedAudio();
        return opened ? toHandle(opened->loadSound(name, use3d)) : 0;
    }

    static void freeSound(gxSound* sound) { audio->freeSound(sound); }

    // Flags are not Main's: PlaySound and PlayMusic take none.
    static int playSound(gxSound* sound, int) { return toHandle(sound->play()); }

    static int playMusic(const std::string& name, int) {
        gxAudio* opened = openedAudio();
        return opened ? toHandle(opened->playMusic(name, 0)) : 0;
    }

    static int playCDTrack(int track, int mode) {
        gxAudio* opened = openedAudio();
        return opened ? toHandle(opened->playCDTrack(track, mode)) : 0;
    }
};

using Commands = SoundCommands<MainSoundBinding>;

}  // namespace

void setAudioHost(AudioHost* runtime) {
    runtimeHost = runtime;
}

gxAudio* audioModuleAudio() {
    return openedAudio();
}

bool audio_create() {
    audio = nullptr;
    audioOpenTried = false;
    return true;
}

void audio_destroy() {
    if (audio) runtimeHost->closeAudio(audio);
    audio = nullptr;
}

void audio_link(SymbolAdder add) {
    Commands::link(add);
    registerCommand<&Commands::load3DSound>(add, "%Load3DSound$filename");
}
