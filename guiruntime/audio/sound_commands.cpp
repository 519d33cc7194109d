// Launcher's binding of the sound commands (shared/sound/sound_commands.h).
// No sound command raises an error: a sound handle that is not a live sound,
// a channel that was never handed out, a stale channel id and a free song
// slot are all ignored (0 where a value is asked for).
#include <optional>
#include <variant>

#include "guiruntime/audio/audio_driver.h"
#include "guiruntime/link/system_commands.h"
#include "guiruntime/string/launcher_text.h"
#include "shared/sound/kit_channel.h"
#include "shared/sound/sound_commands.h"

namespace {

// A channel handle of a program: a kit voice, or a song in use. Stopping a
// voice also closes the stream that the very same id started.
class LauncherChannel {
public:
    LauncherChannel(int32_t id, KitVoice voice) : id_(id), target_(voice) {}
    LauncherChannel(int32_t id, KitSong song) : id_(id), target_(song) {}

    void stop() const {
        if (std::holds_alternative<KitVoice>(target_))
            audioDriver().stopChannel(id_);
        else
            std::get<KitSong>(target_).stop();
    }
    void setPaused(bool paused) const {
        std::visit([&](const auto& t) { t.setPaused(paused); }, target_);
    }
    void setPitch(int hz) const {
        std::visit([&](const auto& t) { t.setPitch(hz); }, target_);
    }
    void setVolume(float volume) const {
        std::visit([&](const auto& t) { t.setVolume(volume); }, target_);
    }
    void setPan(float pan) const {
        std::visit([&](const auto& t) { t.setPan(pan); }, target_);
    }
    bool isPlaying() const {
        return std::visit([](const auto& t) { return t.isPlaying(); }, target_);
    }

private:
    int32_t id_;
    std::variant<KitVoice, KitSong> target_;
};

struct LauncherSoundBinding {
    using Text = LauncherText;
    static constexpr bool kPlayFlags = true;
    static constexpr const char* kPlayMusic = "%PlayMusic$file%flags=0";
    static constexpr const char* kPlayCDTrack = "%PlayCDTrack%track%flags=0";

    static KRSound* sound(int32_t handle) { return liveHandle<KRSound>(handle); }

    // Nothing while the kit is closed or for 0.
    static std::optional<LauncherChannel> channel(int32_t handle) {
        host::audio::AudioKit* kit = audioDriver().kit();
        if (!kit || handle == 0) return std::nullopt;
        if (handle > 0) return LauncherChannel(handle, KitVoice{*kit, handle});
        if (KRSong* song = audioDriver().songOf(handle)) return LauncherChannel(handle, KitSong{*kit, song->music});
        return std::nullopt;
    }

    static host::audio::AudioKit* kit() { return audioDriver().kit(); }

    // Launcher has no 3D sound.
    static int32_t loadSound(const std::string& name, bool) { return handleOf(audioDriver().loadSound(name)); }
    static void freeSound(KRSound* sound) { KRObject::release(sound); }
    static int32_t playSound(KRSound* sound, int32_t flags) { return audioDriver().playSound(sound, flags); }
    static int32_t playMusic(const std::string& name, int32_t flags) { return audioDriver().playMusic(name, flags); }
    // There is no CD drive.
    static int32_t playCDTrack(int32_t, int32_t) { return -1; }
};

}  // namespace

void registerSoundCommands(SymbolAdder add) {
    SoundCommands<LauncherSoundBinding>::link(add);
}
