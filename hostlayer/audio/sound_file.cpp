// Sound files through libsndfile: whole samples and streamed decoding.
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "hostlayer/audio/decoder.h"
#include "hostlayer/audio/mpeg_audio.h"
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

// Takes the descriptor: closed when no file opens.
SNDFILE* openSndfile(int fd, SF_INFO& info) {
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
    // MPEG audio goes to its own decoder (mpeg_audio.h).
    if (info.channels < 1 || info.channels > 2 || info.samplerate < 1 || info.samplerate > (1 << 20) ||
        info.frames <= 0 || (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
        sf_close(file);
        return nullptr;
    }
    return file;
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
    sf_count_t frames() const { return info_.frames; }
    bool failed() const { return sf_error(file_) != SF_ERR_NO_ERROR; }

private:
    SNDFILE* file_;
    SF_INFO info_;
};

// Decodes the rest of the source, in pieces: a header may promise far more
// frames than the file holds, and nothing is allocated for frames that
// never come. Null when it yields no frame or more than `maxFrames`.
std::unique_ptr<SampleData> decodeWhole(Decoder& source, sf_count_t maxFrames, bool forceMono) {
    constexpr int kPiece = 65536;
    const int channels = source.channels();
    std::vector<int16_t> frames;
    sf_count_t got = 0;
    for (;;) {
        const sf_count_t want = std::min<sf_count_t>(kPiece, maxFrames + 1 - got);
        if (want <= 0) return nullptr;
        frames.resize(static_cast<size_t>((got + want) * channels));
        const int n = source.read(frames.data() + got * channels, static_cast<int>(want));
        if (n <= 0) break;
        got += n;
    }
    if (got <= 0) return nullptr;

    auto sample = std::make_unique<SampleData>();
    sample->rate = source.rate();
    sample->length = static_cast<uint32_t>(got);
    if (forceMono && channels == 2) {
        sample->frames.resize(static_cast<size_t>(got));
        for (sf_count_t i = 0; i < got; ++i)
            sample->frames[i] = static_cast<int16_t>((frames[2 * i] + frames[2 * i + 1]) / 2);
        sample->channels = 1;
    } else {
        frames.resize(static_cast<size_t>(got * channels));
        sample->frames = std::move(frames);
        sample->channels = channels;
    }
    return sample;
}

}  // namespace

std::unique_ptr<SampleData> loadSoundFile(const std::string& path, bool forceMono) {
    const int fd = openRegularFile(path);
    if (fd < 0) return nullptr;
    if (startsWithMpegAudio(fd)) {
        // MPEG headers only estimate the length: the frames decoded count.
        std::unique_ptr<Decoder> mpeg = openMpegDecoder(fd);
        return mpeg ? decodeWhole(*mpeg, kMaxSampleValues / mpeg->channels(), forceMono) : nullptr;
    }
    SF_INFO info;
    SNDFILE* file = openSndfile(fd, info);
    if (!file) return nullptr;
    SoundFileDecoder decoder(file, info);
    // Divided, not multiplied: a header may claim up to 2^63 frames.
    if (info.frames > kMaxSampleValues / info.channels) return nullptr;
    std::unique_ptr<SampleData> sample = decodeWhole(decoder, info.frames, forceMono);
    // A file that decodes to fewer frames than its header promised is damaged.
    if (!sample || decoder.failed() || sample->length != info.frames) return nullptr;
    return sample;
}

std::unique_ptr<Decoder> openSoundFileDecoder(const std::string& path) {
    const int fd = openRegularFile(path);
    if (fd < 0) return nullptr;
    if (startsWithMpegAudio(fd)) return openMpegDecoder(fd);
    SF_INFO info;
    SNDFILE* file = openSndfile(fd, info);
    if (!file) return nullptr;
    return std::make_unique<SoundFileDecoder>(file, info);
}

}  // namespace host::audio
