// Sound files through libsndfile: whole samples and streamed decoding.
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "hostlayer/audio/decoder.h"
#include "hostlayer/audio/regular_file.h"

namespace host::audio {

namespace {

// Samples larger than this many 16-bit values are refused.
constexpr sf_count_t kMaxSampleValues = sf_count_t(1) << 27;

uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}

// A RIFF WAVE file whose data chunk runs past the end of the file was cut
// short; libsndfile would quietly play what is there.
bool isCutShortWave(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    unsigned char head[12];
    if (pread(fd, head, 12, 0) != 12) return false;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0) return false;
    uint64_t offset = 12;
    for (int i = 0; i < 1024 && offset + 8 <= size; ++i) {
        unsigned char chunk[8];
        if (pread(fd, chunk, 8, static_cast<off_t>(offset)) != 8) return true;
        const uint64_t length = le32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0) return offset + 8 + length > size;
        offset += 8 + length + (length & 1);
    }
    return false;
}

SNDFILE* openSndfile(const std::string& path, SF_INFO& info) {
    int fd = openRegularFile(path);
    if (fd < 0) return nullptr;
    if (isCutShortWave(fd)) {
        ::close(fd);
        return nullptr;
    }
    std::memset(&info, 0, sizeof info);
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 2 || info.samplerate < 1 || info.samplerate > (1 << 20) ||
        info.frames <= 0) {
        sf_close(file);
        return nullptr;
    }
    return file;
}

bool isMpeg(const SF_INFO& info) {
    return (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG;
}

class SoundFileDecoder final : public Decoder {
public:
    SoundFileDecoder(SNDFILE* file, const SF_INFO& info) : file_(file), info_(info) {}
    ~SoundFileDecoder() override { sf_close(file_); }
    int channels() const override { return info_.channels; }
    int rate() const override { return info_.samplerate; }
    int read(int16_t* out, int frames) override {
        sf_count_t n = sf_readf_short(file_, out, frames);
        return n > 0 ? static_cast<int>(n) : 0;
    }
    bool rewind() override { return sf_seek(file_, 0, SEEK_SET) == 0; }

private:
    SNDFILE* file_;
    SF_INFO info_;
};

}  // namespace

std::unique_ptr<SampleData> loadSoundFile(const std::string& path, bool forceMono) {
    SF_INFO info;
    SNDFILE* file = openSndfile(path, info);
    if (!file) return nullptr;
    // Divided, not multiplied: a header may claim up to 2^63 frames.
    if (info.frames > kMaxSampleValues / std::max(info.channels, 1)) {
        sf_close(file);
        return nullptr;
    }
    // Read in pieces: a header may promise far more frames than the file
    // holds, and nothing is allocated for frames that never come.
    constexpr sf_count_t kPiece = 65536;
    std::vector<int16_t> frames;
    sf_count_t got = 0;
    while (got < info.frames) {
        const sf_count_t want = std::min(kPiece, info.frames - got);
        frames.resize(static_cast<size_t>((got + want) * info.channels));
        const sf_count_t n = sf_readf_short(file, frames.data() + got * info.channels, want);
        if (n <= 0) break;
        got += n;
    }
    const bool failed = sf_error(file) != SF_ERR_NO_ERROR;
    sf_close(file);
    // A file that decodes to fewer frames than its header promised is
    // damaged; MPEG headers only estimate their length.
    if (failed || got <= 0 || (got != info.frames && !isMpeg(info))) return nullptr;

    auto sample = std::make_unique<SampleData>();
    sample->rate = info.samplerate;
    sample->length = static_cast<uint32_t>(got);
    if (forceMono && info.channels == 2) {
        sample->frames.resize(static_cast<size_t>(got));
        for (sf_count_t i = 0; i < got; ++i)
            sample->frames[i] = static_cast<int16_t>((frames[2 * i] + frames[2 * i + 1]) / 2);
        sample->channels = 1;
    } else {
        frames.resize(static_cast<size_t>(got * info.channels));
        sample->frames = std::move(frames);
        sample->channels = info.channels;
    }
    return sample;
}

std::unique_ptr<Decoder> openSoundFileDecoder(const std::string& path) {
    SF_INFO info;
    SNDFILE* file = openSndfile(path, info);
    if (!file) return nullptr;
    return std::make_unique<SoundFileDecoder>(file, info);
}

}  // namespace host::audio
