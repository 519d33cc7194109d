// Launcher's binding of the sound commands (shared/sound/sound_commands.h).
// No sound command raises an error: a sound handle that is not a live sound,
// a channel that was never handed out, a stale channel id and a song index
// never loaded are all ignored (0 where a value is asked for).
#include <optional>

#include "guiruntime/audio/audio_driver.h"
#include "guiruntime/link/launcher_system_commands.h"
#include "guiruntime/string/launcher_text.h"
#include "hostlayer/movie/music_stream.h"
#include "shared/sound/engine_channel.h"
#include "shared/sound/sound_commands.h"
#include "shared/util/conversions.h"

namespace {

AudioEngine& engine() {
    return audioDriver().engine;
}

// Songs are told from streams by these parts of the lower-cased name,
// wherever they stand in it.
bool namesSong(const std::string& lowerName) {
    for (const char* part : {".mod", ".s3m", ".xm", ".it", ".mid", ".rmi", ".sgt"})
        if (lowerName.find(part) != std::string::npos) return true;
    return false;
}

struct LauncherSoundBinding {
    using Text = LauncherText;
    static constexpr bool kPlayFlags = true;
    static constexpr const char* kPlayMusic = "%PlayMusic$file%flags=0";
    static constexpr const char* kPlayCDTrack = "%PlayCDTrack%track%flags=0";

    static KRSound* sound(int32_t handle) { return liveHandle<KRSound>(handle); }

    // Nothing while the kit is closed or for 0.
    static std::optional<EngineChannel> channel(int32_t handle) {
        if (!engine().kit() || handle == 0) return std::nullopt;
        if (handle > 0) return EngineChannel{engine(), handle};
        const uint32_t index = static_cast<uint32_t>(handle) & ~KRAudioDriver::kSongFlag;
        if (const AudioEngine::Song* song = engine().songAt(index)) return EngineChannel{engine(), host::audio::kNoChannel, song->music};
        return std::nullopt;
    }

    static host::audio::AudioKit* kit() { return engine().kit(); }

    // Launcher has no 3D sound.
    static int32_t loadSound(const std::string& name, bool) { return handleOf(audioDriver().loadSound(name)); }
    static void freeSound(KRSound* sound) { KRObject::release(sound); }

    // Flags: 1 loops the sound, 2 starts it paused.
    static int32_t playSound(KRSound* sound, int32_t flags) {
        const host::audio::ChannelId channel = engine().playSample(*sound, (flags & 1) != 0, (flags & 2) != 0);
        return channel == host::audio::kNoChannel ? 0 : channel;
    }

    // The kind of music by the lower-cased name.
    static int32_t playMusic(const std::string& name, int32_t flags) {
        if (!engine().open()) return 0;
        const std::string key = toLower(name);
        if (!namesSong(key)) {
            const host::audio::ChannelId channel =
                engine().playStream(name, host::movie::streamExtension(key), (flags & 2) != 0);
            return channel == host::audio::kNoChannel ? 0 : channel;
        }
        // Flags: 1 loops the song, 2 starts it paused.
        const AudioEngine::Song* song = engine().song(key, name);
        if (!song || !engine().playSong(song->music, (flags & 1) != 0, (flags & 2) != 0)) return 0;
        return static_cast<int32_t>(static_cast<uint32_t>(song->index) | KRAudioDriver::kSongFlag);
    }

    // There is no CD drive.
    static int32_t playCDTrack(int32_t, int32_t) { return -1; }
};

}  // namespace

void registerSoundCommands(SymbolAdder add) {
    SoundCommands<LauncherSoundBinding>::link(add);
}
