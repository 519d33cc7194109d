// Headerless sound streams: 16-bit signed little-endian stereo at 44100 Hz.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "hostlayer/audio/audio_types.h"
#include "hostlayer/audio/decoder.h"
#include "hostlayer/audio/regular_file.h"

namespace host::audio {

namespace {

constexpr int kFrameBytes = 4;

class RawPcmDecoder final : public Decoder {
public:
    explicit RawPcmDecoder(int fd) : fd_(fd) {}
    ~RawPcmDecoder() override { ::close(fd_); }
    int channels() const override { return 2; }
    int rate() const override { return kMixRate; }

    // Whole frames only: a trailing part of a frame is not played.
    int read(int16_t* out, int frames) override {
        auto* bytes = reinterpret_cast<uint8_t*>(out);
        const size_t want = static_cast<size_t>(frames) * kFrameBytes;
        size_t got = 0;
        while (got < want) {
            const ssize_t n = ::read(fd_, bytes + got, want - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        // The samples are little-endian, as this machine is.
        return static_cast<int>(got / kFrameBytes);
    }

    bool rewind() override { return lseek(fd_, 0, SEEK_SET) == 0; }

private:
    int fd_;
};

}  // namespace

std::unique_ptr<Decoder> openRawPcmDecoder(const std::string& path) {
    const int fd = openRegularFile(path);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size < kFrameBytes) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<RawPcmDecoder>(fd);
}

}  // namespace host::audio
