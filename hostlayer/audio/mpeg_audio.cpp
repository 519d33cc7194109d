// MPEG audio decoded by libmpg123 in feed mode: the file is read here and
// handed over in pieces, so no call with a file offset is needed.
#include "hostlayer/audio/mpeg_audio.h"

#include <mpg123.h>
#include <unistd.h>

#include <cerrno>

#include "hostlayer/base/fpu_guard.h"

namespace host::audio {

namespace {

constexpr size_t kFeedBytes = 16384;
constexpr long kRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};

bool isFrameHeader(const unsigned char* b) {
    return b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && ((b[1] >> 1) & 3) != 0 && (b[2] >> 4) != 15 &&
           ((b[2] >> 2) & 3) != 3;
}

class MpegDecoder final : public Decoder {
public:
    MpegDecoder(int fd, mpg123_handle* handle) : fd_(fd), handle_(handle) {}
    ~MpegDecoder() override {
        mpg123_delete(handle_);
        ::close(fd_);
    }
    int channels() const override { return channels_; }
    int rate() const override { return static_cast<int>(rate_); }

    int read(int16_t* out, int frames) override {
        DefaultFpuControl fpu;
        const size_t frameBytes = static_cast<size_t>(channels_) * 2;
        const size_t want = static_cast<size_t>(frames) * frameBytes;
        auto* bytes = reinterpret_cast<unsigned char*>(out);
        size_t got = 0;
        while (!ended_ && got < want) {
            size_t done = 0;
            const int result = pull(bytes + got, want - got, done);
            got += done;
            // A change of format part way (another rate or channel count)
            // ends the sound rather than playing it wrongly.
            if (result == MPG123_NEW_FORMAT && sameFormat()) continue;
            if (result != MPG123_OK || done == 0) ended_ = true;
        }
        return static_cast<int>(got / frameBytes);
    }

    bool rewind() override {
        DefaultFpuControl fpu;
        return start() && sameFormat();
    }

    // Opens the feed from the file's start and reads up to the first
    // frame's format; false when none comes.
    bool start() {
        ended_ = false;
        if (lseek(fd_, 0, SEEK_SET) != 0 || mpg123_open_feed(handle_) != MPG123_OK) return false;
        long rate;
        int channels, encoding;
        for (;;) {
            const int result = mpg123_getformat(handle_, &rate, &channels, &encoding);
            if (result == MPG123_OK) return true;
            if (result != MPG123_NEED_MORE || !feed()) return false;
        }
    }

    // The format of the first frame, kept for the rest of the file.
    bool takeFormat() {
        if (mpg123_getformat(handle_, &rate_, &channels_, &encoding_) != MPG123_OK) return false;
        return encoding_ == MPG123_ENC_SIGNED_16 && channels_ >= 1 && channels_ <= 2 && rate_ > 0;
    }

private:
    bool sameFormat() {
        long rate;
        int channels, encoding;
        return mpg123_getformat(handle_, &rate, &channels, &encoding) == MPG123_OK && rate == rate_ &&
               channels == channels_ && encoding == encoding_;
    }

    // Decodes into out, feeding the file's next piece whenever the library
    // asks for more; MPG123_DONE at the end of the file.
    int pull(unsigned char* out, size_t size, size_t& done) {
        for (;;) {
            const int result = mpg123_read(handle_, out, size, &done);
            if (result != MPG123_NEED_MORE) return result;
            if (done > 0) return MPG123_OK;
            if (!feed()) return MPG123_DONE;
        }
    }

    // Hands the library the file's next piece; false at its end or on an error.
    bool feed() {
        unsigned char piece[kFeedBytes];
        ssize_t n;
        do n = ::read(fd_, piece, sizeof piece);
        while (n < 0 && errno == EINTR);
        return n > 0 && mpg123_feed(handle_, piece, static_cast<size_t>(n)) == MPG123_OK;
    }

    int fd_;
    mpg123_handle* handle_;
    long rate_ = 0;
    int channels_ = 0;
    int encoding_ = 0;
    bool ended_ = false;
};

}  // namespace

bool startsWithMpegAudio(int fd) {
    unsigned char head[4];
    if (pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return false;
    // An ID3v2 tag is only ever put before MPEG audio.
    return (head[0] == 'I' && head[1] == 'D' && head[2] == '3') || isFrameHeader(head);
}

std::unique_ptr<Decoder> openMpegDecoder(int fd) {
    DefaultFpuControl fpu;
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (!handle) {
        ::close(fd);
        return nullptr;
    }
    auto decoder = std::make_unique<MpegDecoder>(fd, handle);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(handle);
    for (long rate : kRates) mpg123_format(handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (!decoder->start() || !decoder->takeFormat()) return nullptr;
    return decoder;
}

}  // namespace host::audio
