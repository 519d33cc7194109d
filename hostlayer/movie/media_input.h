#pragma once
// Media files read through FFmpeg's demuxers and decoders, for movies and
// for the sound streams that the sound-file library cannot read.
//
// Only regular files are read, through a descriptor of our own, and a
// demuxer may open nothing else (playlists, references and URLs inside a
// file are refused). Every call into FFmpeg runs with the x87 unit in its
// default state, whatever the program set. FFmpeg logs nothing.
#include <memory>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct AVStream;

namespace host::movie {

class MediaInput {
public:
    // Null when the file is missing, not a regular file, empty, or not a
    // container that FFmpeg recognises.
    static std::unique_ptr<MediaInput> open(const std::string& path);
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    AVFormatContext* format() const { return format_; }
    // The index of the main stream of a kind (AVMEDIA_TYPE_VIDEO or
    // AVMEDIA_TYPE_AUDIO) that has a decoder here; -1 when there is none.
    int bestStream(int mediaType) const;
    AVStream* stream(int index) const;
    // The next packet of one stream, the others skipped; false at the end
    // of the file or on a read error.
    bool readPacket(int streamIndex, AVPacket* packet);

private:
    MediaInput() = default;
    int fd_ = -1;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
};

// Decodes one stream of an input into frames, single-threaded.
class StreamDecoder {
public:
    // Null when the stream's codec cannot be opened.
    static std::unique_ptr<StreamDecoder> open(MediaInput& input, int streamIndex);
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    AVCodecContext* codec() const { return codec_; }
    // The next decoded frame, valid until the next call; null at the end of
    // the stream. Packets the codec rejects are skipped.
    AVFrame* next();

private:
    StreamDecoder(MediaInput& input, int streamIndex) : input_(input), streamIndex_(streamIndex) {}
    MediaInput& input_;
    int streamIndex_;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    bool draining_ = false;
    bool finished_ = false;
};

}  // namespace host::movie
