// Tracker modules through libopenmpt, rendered in stereo at the mixing rate.
#include <libopenmpt/libopenmpt.h>

#include <algorithm>

#include "hostlayer/audio/audio_types.h"
#include "hostlayer/audio/decoder.h"
#include "hostlayer/audio/regular_file.h"

namespace host::audio {

namespace {

constexpr size_t kMaxModuleBytes = 64u << 20;

// Channels of a 31-instrument MOD by its signature at offset 1080; 0 when
// the bytes are not such a MOD.
int modChannels(const std::vector<uint8_t>& b) {
    if (b.size() < 1084) return 0;
    const std::string tag(b.begin() + 1080, b.begin() + 1084);
    if (tag == "M.K." || tag == "M!K!" || tag == "FLT4" || tag == "4CHN") return 4;
    if (tag == "FLT8" || tag == "CD81" || tag == "OKTA") return 8;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (digit(tag[0]) && tag.substr(1) == "CHN") return tag[0] - '0';
    if (digit(tag[0]) && digit(tag[1]) && tag.substr(2) == "CH") return (tag[0] - '0') * 10 + (tag[1] - '0');
    return 0;
}

// libopenmpt plays a MOD whose patterns or sample data are cut off, with
// silence for what is missing; such a file is damaged, so refuse it. The
// size is fixed by the order table and the instrument lengths.
bool isCutShortMod(const std::vector<uint8_t>& b) {
    const int channels = modChannels(b);
    if (channels == 0) return false;
    int patterns = 0;
    for (int i = 0; i < 128; ++i) patterns = std::max(patterns, b[952 + i] + 1);
    uint64_t expected = 1084 + uint64_t(patterns) * 64 * channels * 4;
    for (int i = 0; i < 31; ++i) {
        const size_t at = 20 + i * 30 + 22;
        expected += 2u * ((b[at] << 8) | b[at + 1]);
    }
    return b.size() < expected;
}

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
    if (!readRegularFile(path, kMaxModuleBytes, bytes) || isCutShortMod(bytes)) return nullptr;
    openmpt_module* module =
        openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    if (!module) return nullptr;
    // Damage that the loader noticed.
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
