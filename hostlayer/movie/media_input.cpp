/*
 * Feeds FFmpeg from a file descriptor through read and seek callbacks, and turns one stream's
 * packets into frames. MediaInput owns the descriptor, the I/O context and the demuxer, each
 * resting on the one before, so they are released in reverse. StreamDecoder pulls packets from a
 * MediaInput it only refers to, so the input must outlive it. Both are built step by step, and a
 * failed step leaves the cleanup to the destructor.
 */
#include "hostlayer/movie/media_input.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "hostlayer/base/files.h"
#include "hostlayer/base/fpu_guard.h"

namespace host::movie {

namespace {

constexpr int kIoBufferSize = 32768;
// Packets the codec may reject in a row before the stream counts as ended.
constexpr int kMaxRejectedPackets = 256;

void quietLibrary() {
    // The log level is global to the process, so it is set once, even when several threads open
    // files.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// FFmpeg's read callback; `opaque` points to the input's descriptor. A read broken off by a signal
// is tried again, and the 0 that read gives at the end of the file becomes AVERROR_EOF, the form
// in which FFmpeg expects it.
int readDescriptor(void* opaque, uint8_t* buffer, int size) {
    const int fd = *static_cast<int*>(opaque);
    ssize_t n;
    do {
        n = ::read(fd, buffer, static_cast<size_t>(size));
    } while (n < 0 && errno == EINTR);
    if (n == 0) return AVERROR_EOF;
    return n < 0 ? AVERROR(errno) : static_cast<int>(n);
}

int64_t seekDescriptor(void* opaque, int64_t offset, int whence) {
    const int fd = *static_cast<int*>(opaque);
    // FFmpeg may add this flag to `whence`, and lseek would not know the value. AVSEEK_SIZE is no
    // seek at all: it asks for the file's size and must leave the position alone.
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE) {
        struct stat st;
        return fstat(fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
    }
    const off_t at = lseek(fd, static_cast<off_t>(offset), whence);
    return at < 0 ? AVERROR(errno) : static_cast<int64_t>(at);
}

// A demuxer that wants another file or URL (a playlist, a reference movie)
// gets none.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

}  // namespace

std::unique_ptr<MediaInput> MediaInput::open(const std::string& path) {
    quietLibrary();
    const int fd = host::openRegularFile(path);
    if (fd < 0) return nullptr;
    std::unique_ptr<MediaInput> input(new MediaInput);
    // Stored at once, so that each early return below closes the descriptor through the
    // destructor.
    input->fd_ = fd;
    struct stat st;
    if (fstat(fd, &st) != 0 || st.st_size == 0) return nullptr;

    DefaultFpuControl fpu;
    // Must come from av_malloc, because FFmpeg may free this buffer and put another in its place.
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer) return nullptr;
    // The callbacks keep the address of fd_, which holds because the object lives on the heap and
    // cannot be copied.
    input->io_ = avio_alloc_context(buffer, kIoBufferSize, 0, &input->fd_, readDescriptor, nullptr, seekDescriptor);
    if (!input->io_) {
        av_free(buffer);
        return nullptr;
    }
    AVFormatContext* format = avformat_alloc_context();
    if (!format) return nullptr;
    format->pb = input->io_;
    // Tells FFmpeg that the I/O context is ours, so closing the demuxer leaves it for the
    // destructor to free.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = refuseNestedOpen;
    // On failure avformat_open_input frees the context itself.
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) return nullptr;
    input->format_ = format;
    if (avformat_find_stream_info(format, nullptr) < 0) return nullptr;
    return input;
}

MediaInput::~MediaInput() {
    DefaultFpuControl fpu;
    if (format_) avformat_close_input(&format_);
    if (io_) {
        // Freed through the context, not through the pointer first allocated, since FFmpeg may
        // have replaced the buffer.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    if (fd_ >= 0) ::close(fd_);
}

int MediaInput::bestStream(int mediaType) const {
    DefaultFpuControl fpu;
    const int index = av_find_best_stream(format_, static_cast<AVMediaType>(mediaType), -1, -1, nullptr, 0);
    if (index < 0) return -1;
    return avcodec_find_decoder(format_->streams[index]->codecpar->codec_id) ? index : -1;
}

AVStream* MediaInput::stream(int index) const {
    // A negative index gives null, so the -1 of bestStream can be passed straight in.
    return index >= 0 && static_cast<unsigned>(index) < format_->nb_streams ? format_->streams[index] : nullptr;
}

// On success the packet holds a reference that the caller must release. Packets of other streams
// are dropped for good, so two decoders cannot share one input.
bool MediaInput::readPacket(int streamIndex, AVPacket* packet) {
    DefaultFpuControl fpu;
    for (;;) {
        if (av_read_frame(format_, packet) < 0) return false;
        if (packet->stream_index == streamIndex) return true;
        av_packet_unref(packet);
    }
}

std::unique_ptr<StreamDecoder> StreamDecoder::open(MediaInput& input, int streamIndex) {
    AVStream* stream = input.stream(streamIndex);
    if (!stream) return nullptr;
    DefaultFpuControl fpu;
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    std::unique_ptr<StreamDecoder> decoder(new StreamDecoder(input, streamIndex));
    decoder->codec_ = avcodec_alloc_context3(codec);
    decoder->packet_ = av_packet_alloc();
    decoder->frame_ = av_frame_alloc();
    if (!decoder->codec_ || !decoder->packet_ || !decoder->frame_) return nullptr;
    if (avcodec_parameters_to_context(decoder->codec_, stream->codecpar) < 0) return nullptr;
    // Gives the codec the unit in which the packets' timestamps are counted.
    decoder->codec_->pkt_timebase = stream->time_base;
    // No threads of the codec's own: a movie decodes on the thread that draws it.
    decoder->codec_->thread_count = 1;
    if (avcodec_open2(decoder->codec_, codec, nullptr) < 0) return nullptr;
    return decoder;
}

StreamDecoder::~StreamDecoder() {
    DefaultFpuControl fpu;
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&codec_);
}

// Asks the codec for a frame first and feeds it a packet only when it wants more, because one
// packet may give no frame or several.
AVFrame* StreamDecoder::next() {
    if (finished_) return nullptr;
    DefaultFpuControl fpu;
    int rejected = 0;
    for (;;) {
        const int got = avcodec_receive_frame(codec_, frame_);
        if (got == 0) return frame_;
        if (got != AVERROR(EAGAIN)) {
            // The end after draining, or a codec that gave up.
            finished_ = true;
            return nullptr;
        }
        // A codec that still asks for input after the end was signalled would keep this loop going
        // for ever.
        if (draining_) {
            finished_ = true;
            return nullptr;
        }
        if (!input_.readPacket(streamIndex_, packet_)) {
            draining_ = true;
            // A null packet starts the draining: the codec now hands out the frames it held back,
            // then reports the end.
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        const int sent = avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
        // Counts refusals in a row within this call: 256 are skipped and the 257th ends the
        // stream. EAGAIN is not a refusal and leaves the count as it is.
        if (sent < 0 && sent != AVERROR(EAGAIN) && ++rejected > kMaxRejectedPackets) {
            finished_ = true;
            return nullptr;
        }
        if (sent >= 0) rejected = 0;
    }
}

}  // namespace host::movie
