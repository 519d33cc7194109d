// MIDI songs (.mid, and .rmi in its RIFF wrapper) played by FluidSynth with
// a complete General MIDI sound font: the file named by
// KORVO_MIDI_SOUNDFONT, else Debian's TimGM6mb.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "hostlayer/audio/audio_types.h"
#include "hostlayer/audio/decoder.h"
#include "hostlayer/audio/fluidsynth_api.h"
#include "hostlayer/audio/midi_file.h"
#include "hostlayer/audio/regular_file.h"
#include "hostlayer/base/fpu_guard.h"

namespace host::audio {

namespace {

constexpr size_t kMaxSongBytes = 16u << 20;
constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr int kRenderStep = 512;     // frames between looks at the player
constexpr int kFramesAhead = 8192;  // 186 ms

void quiet(int, const char*, void*) {}

// Synthesisers with the sound font loaded, kept for the next song once a
// song is done with one: loading the font takes far longer than a song's
// start. Their settings live as long as the process.
class SynthPool {
public:
    // A synthesiser at its reset state; null when the font does not load.
    FluidSynth* take() {
        std::lock_guard<std::mutex> hold(lock_);
        if (!idle_.empty()) {
            FluidSynth* synth = idle_.back();
            idle_.pop_back();
            return synth;
        }
        if (!settings_ && !makeSettings()) return nullptr;
        FluidSynth* synth = new_fluid_synth(settings_);
        if (synth && fluid_synth_sfload(synth, soundFont(), 1) < 0) {
            delete_fluid_synth(synth);
            synth = nullptr;
        }
        return synth;
    }

    void give(FluidSynth* synth) {
        fluid_synth_system_reset(synth);
        std::lock_guard<std::mutex> hold(lock_);
        idle_.push_back(synth);
    }

private:
    static const char* soundFont() {
        const char* path = std::getenv("KORVO_MIDI_SOUNDFONT");
        return path && *path ? path : kDefaultSoundFont;
    }

    bool makeSettings() {
        // The library's messages go nowhere: none may reach the program's stderr.
        for (int level = 0; level < kFluidLogLevels; ++level) fluid_set_log_function(level, quiet, nullptr);
        settings_ = new_fluid_settings();
        if (!settings_) return false;
        fluid_settings_setnum(settings_, "synth.sample-rate", kMixRate);
        fluid_settings_setnum(settings_, "synth.gain", 0.5);
        fluid_settings_setint(settings_, "synth.cpu-cores", 1);
        // Reverb and chorus would triple the cost of every song rendered.
        fluid_settings_setint(settings_, "synth.reverb.active", 0);
        fluid_settings_setint(settings_, "synth.chorus.active", 0);
        // The song's clock is the samples rendered, not the wall clock.
        fluid_settings_setstr(settings_, "player.timing-source", "sample");
        return true;
    }

    std::mutex lock_;
    FluidSettings* settings_ = nullptr;
    std::vector<FluidSynth*> idle_;
};

SynthPool& synthPool() {
    static SynthPool* pool = new SynthPool;  // never destroyed: decoders may outlive statics
    return *pool;
}

class MidiDecoder final : public Decoder {
public:
    MidiDecoder(FluidSynth* synth, std::vector<uint8_t> song) : synth_(synth), song_(std::move(song)) {
        player_ = startPlayer();
    }
    ~MidiDecoder() override {
        DefaultFpuControl fpu;
        if (player_) delete_fluid_player(player_);
        synthPool().give(synth_);
    }
    bool started() const { return player_ != nullptr; }
    int channels() const override { return 2; }
    int rate() const override { return kMixRate; }

    int read(int16_t* out, int frames) override {
        DefaultFpuControl fpu;
        atStart_ = false;
        int done = 0;
        bool restarted = false;
        while (done < frames) {
            if (songEnded()) {
                // The end of the song: a looping song starts again, once per
                // call so that a song that renders nothing cannot spin.
                if (!looping_ || restarted || !rewind()) break;
                restarted = true;
                atStart_ = false;
                continue;
            }
            const int n = std::min(kRenderStep, frames - done);
            fluid_synth_write_s16(synth_, n, out, 2 * done, 2, out, 2 * done + 1, 2);
            rendered_ = true;
            done += n;
            restarted = false;
        }
        return done;
    }

    // A fresh player from the song's first event; it resets the
    // synthesiser when it loads the song.
    bool rewind() override {
        if (atStart_) return true;
        DefaultFpuControl fpu;
        if (player_) delete_fluid_player(player_);
        player_ = startPlayer();
        rendered_ = false;
        if (!player_) return false;
        atStart_ = true;
        return true;
    }

    void setLooping(bool loop) override { looping_ = loop; }
    int framesAhead() const override { return kFramesAhead; }

private:
    // The song ends with its last event. The player itself reports the end
    // only seconds later, once the notes have rung out; the length in ticks
    // is known once it has loaded the song, at the first render.
    bool songEnded() {
        if (!player_ || fluid_player_get_status(player_) != kFluidPlayerPlaying) return true;
        return rendered_ && fluid_player_get_current_tick(player_) >= fluid_player_get_total_ticks(player_);
    }

    FluidPlayer* startPlayer() {
        DefaultFpuControl fpu;
        FluidPlayer* player = new_fluid_player(synth_);
        if (!player) return nullptr;
        if (fluid_player_add_mem(player, song_.data(), song_.size()) != kFluidOk ||
            fluid_player_play(player) != kFluidOk) {
            delete_fluid_player(player);
            return nullptr;
        }
        return player;
    }

    FluidSynth* synth_;
    std::vector<uint8_t> song_;
    FluidPlayer* player_ = nullptr;
    bool looping_ = false;
    bool atStart_ = true;
    bool rendered_ = false;
};

}  // namespace

std::unique_ptr<Decoder> openMidiDecoder(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readRegularFile(path, kMaxSongBytes, bytes)) return nullptr;
    std::vector<uint8_t> song = standardMidiFile(bytes);
    if (song.empty() || !hasWholeTracks(song)) return nullptr;
    DefaultFpuControl fpu;
    FluidSynth* synth = synthPool().take();
    if (!synth) return nullptr;
    auto decoder = std::make_unique<MidiDecoder>(synth, std::move(song));
    return decoder->started() ? std::move(decoder) : nullptr;
}

}  // namespace host::audio
