// Tracker modules through libopenmpt, rendered in stereo at the mixing rate.
#include <libopenmpt/libopenmpt.h>

#include "hostlayer/audio/audio_types.h"
#include "hostlayer/audio/decoder.h"
#include "hostlayer/audio/regular_file.h"

namespace host::audio {

namespace {

constexpr size_t kMaxModuleBytes = 64u << 20;

class TrackerDecoder final : public Decoder {
public:
    explicit TrackerDecoder(openmpt_module* module) : module_(module) {}
    ~TrackerDecoder() override { openmpt_module_destroy(module_); }
    int channels() const override { return 2; }
    int rate() const override { return kMixRate; }
    int read(int16_t* out, int frames) override {
        return static_cast<int>(openmpt_module_read_interleaved_stereo(module_, kMixRate, frames, out));
    }
    bool rewind() override {
        openmpt_module_set_position_seconds(module_, 0.0);
        return true;
    }
    void setLooping(bool loop) override { openmpt_module_set_repeat_count(module_, loop ? -1 : 0); }

private:
    openmpt_module* module_;
};

}  // namespace

std::unique_ptr<Decoder> openTrackerDecoder(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!readRegularFile(path, kMaxModuleBytes, bytes)) return nullptr;
    openmpt_module* module =
        openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    if (!module) return nullptr;
    // A module whose patterns or sample data are cut off loads with gaps;
    // refuse it like any other damaged file.
    const char* warnings = openmpt_module_get_metadata(module, "warnings");
    const bool damaged = warnings && *warnings;
    openmpt_free_string(warnings);
    if (damaged || openmpt_module_get_duration_seconds(module) <= 0) {
        openmpt_module_destroy(module);
        return nullptr;
    }
    return std::make_unique<TrackerDecoder>(module);
}

}  // namespace host::audio
