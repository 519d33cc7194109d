// MIDI songs (.mid, and .rmi in its RIFF wrapper) played by WildMIDI's
// General MIDI synthesiser with the instrument patches of its configuration:
// the file named by KORVO_MIDI_CONFIG, else the freepats set.
#include <wildmidi_lib.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "hostlayer/audio/audio_types.h"
#include "hostlayer/audio/decoder.h"
#include "hostlayer/audio/regular_file.h"
#include "hostlayer/base/fpu_guard.h"

namespace host::audio {

namespace {

constexpr size_t kMaxSongBytes = 16u << 20;
constexpr const char* kDefaultConfig = "/etc/timidity/freepats.cfg";

// The synthesiser loads its patches once per process; false when it could not.
bool synthesiserReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        const char* config = std::getenv("KORVO_MIDI_CONFIG");
        if (!config || !*config) config = kDefaultConfig;
        DefaultFpuControl fpu;
        ready = WildMidi_Init(config, kMixRate, 0) == 0;
    });
    return ready;
}

class MidiDecoder final : public Decoder {
public:
    MidiDecoder(midi* song, std::vector<uint8_t> bytes) : song_(song), bytes_(std::move(bytes)) {}
    ~MidiDecoder() override {
        DefaultFpuControl fpu;
        WildMidi_Close(song_);
    }
    int channels() const override { return 2; }
    int rate() const override { return kMixRate; }

    int read(int16_t* out, int frames) override {
        DefaultFpuControl fpu;
        atStart_ = false;
        int done = 0;
        bool restarted = false;
        while (done < frames) {
            const int bytes = WildMidi_GetOutput(song_, reinterpret_cast<int8_t*>(out + 2 * done),
                                                 static_cast<uint32_t>(frames - done) * 4);
            if (bytes > 0) {
                done += bytes / 4;
                restarted = false;
                continue;
            }
            // The end of the song: a looping song starts again, once per
            // call so that a song that renders nothing cannot spin.
            if (!looping_ || restarted || !rewind()) break;
            restarted = true;
        }
        return done;
    }

    // The song is read again from its bytes: seeking the library's song
    // back to its first sample loses the notes that start there.
    bool rewind() override {
        if (atStart_) return true;
        DefaultFpuControl fpu;
        midi* fresh = WildMidi_OpenBuffer(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        if (!fresh) return false;
        WildMidi_Close(song_);
        song_ = fresh;
        atStart_ = true;
        return true;
    }

    void setLooping(bool loop) override { looping_ = loop; }

private:
    midi* song_;
    std::vector<uint8_t> bytes_;
    bool looping_ = false;
    bool atStart_ = true;
};

bool isMidiFile(const std::vector<uint8_t>& b) {
    if (b.size() >= 14 && std::memcmp(b.data(), "MThd", 4) == 0) return true;
    return b.size() >= 20 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "RMID", 4) == 0;
}

}  // namespace

std::unique_ptr<Decoder> openMidiDecoder(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readRegularFile(path, kMaxSongBytes, bytes) || !isMidiFile(bytes) || !synthesiserReady())
        return nullptr;
    DefaultFpuControl fpu;
    midi* song = WildMidi_OpenBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (!song) return nullptr;
    return std::make_unique<MidiDecoder>(song, std::move(bytes));
}

}  // namespace host::audio
