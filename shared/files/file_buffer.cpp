/*
 * Buffers a descriptor's reads and writes through one 4096-byte block, which holds either bytes
 * read ahead or bytes waiting to be written, not both. To keep that so, reading and testing for
 * the end first flush pending writes, and writing first hands unread bytes back by moving the
 * descriptor. Open objects sit in one shared list, joined in the constructor and left in the
 * destructor, so that they can be flushed together.
 */
#include "shared/files/file_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "hostlayer/base/files.h"

namespace {
constexpr int kBufferSize = 4096;

std::vector<FileBuffer*>& openFiles() {
    static std::vector<FileBuffer*> files;
    return files;
}

// Repeats a call that a signal interrupted, so that EINTR is not taken for the end of the file.
ssize_t retrying(ssize_t (*op)(int, void*, size_t), int fd, void* buf, size_t n) {
    ssize_t r;
    do {
        r = op(fd, buf, n);
    } while (r < 0 && errno == EINTR);
    return r;
}

ssize_t readSome(int fd, char* buf, int n) {
    return retrying(::read, fd, buf, static_cast<size_t>(n));
}

// One write may accept only part of the bytes, so the loop goes on from where the last one
// stopped.
bool writeAll(int fd, const char* buf, int n) {
    while (n > 0) {
        ssize_t w = ::write(fd, buf, static_cast<size_t>(n));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        buf += w;
        n -= static_cast<int>(w);
    }
    return true;
}
}  // namespace

FileBuffer* FileBuffer::open(const std::string& path, Mode mode) {
    const host::OpenFor access = mode == Mode::Read    ? host::OpenFor::Reading
                                 : mode == Mode::Write ? host::OpenFor::Writing
                                                       : host::OpenFor::Updating;
    const int fd = host::openFileStream(path, access);
    return fd < 0 ? nullptr : new FileBuffer(fd, mode);
}

FileBuffer::FileBuffer(int fd, Mode mode)
    : fd_(fd), canRead_(mode != Mode::Write), canWrite_(mode != Mode::Read), buffer_(kBufferSize) {
    openFiles().push_back(this);
}

FileBuffer::~FileBuffer() {
    std::vector<FileBuffer*>& files = openFiles();
    files.erase(std::find(files.begin(), files.end(), this));
    flush();
    ::close(fd_);
}

void FileBuffer::flushAll() {
    for (FileBuffer* file : openFiles()) file->flush();
}

bool FileBuffer::flush() {
    if (pending_ == 0) return true;
    const bool ok = writeAll(fd_, buffer_.data(), pending_);
    pending_ = 0;
    return ok;
}

void FileBuffer::dropReadBuffer() {
    // The descriptor stands past what the caller consumed: with 4096 bytes read ahead and 96 used,
    // it moves back 4000.
    if (buffered() > 0) ::lseek(fd_, -static_cast<off_t>(buffered()), SEEK_CUR);
    readPos_ = readEnd_ = 0;
}

// Answers 0 at the end of the file and on a read error alike.
int FileBuffer::fill() {
    readPos_ = readEnd_ = 0;
    ssize_t got = readSome(fd_, buffer_.data(), kBufferSize);
    if (got <= 0) return 0;
    readEnd_ = static_cast<int>(got);
    return readEnd_;
}

int FileBuffer::read(char* buf, int n) {
    if (!canRead_ || n <= 0) return 0;
    if (!flush()) return 0;
    int done = 0;
    while (done < n) {
        if (buffered() > 0) {
            const int take = std::min(buffered(), n - done);
            std::memcpy(buf + done, buffer_.data() + readPos_, static_cast<size_t>(take));
            readPos_ += take;
            done += take;
        } else if (n - done >= kBufferSize) {
            // A large remainder skips the buffer: with 100 bytes buffered, a read of 5000 copies
            // those, then asks for 4900 straight into the caller's memory.
            ssize_t got = readSome(fd_, buf + done, n - done);
            if (got <= 0) break;
            done += static_cast<int>(got);
        } else if (fill() == 0) {
            break;
        }
    }
    return done;
}

int FileBuffer::write(const char* buf, int n) {
    if (!canWrite_ || n <= 0) return 0;
    dropReadBuffer();
    // With 4000 bytes pending, 200 more would not fit, so the 4000 go out first and the 200 start
    // the buffer afresh.
    if (pending_ + n > kBufferSize) {
        if (!flush()) return 0;
        if (n >= kBufferSize) return writeAll(fd_, buf, n) ? n : 0;
    }
    std::memcpy(buffer_.data() + pending_, buf, static_cast<size_t>(n));
    pending_ += n;
    return n;
}

bool FileBuffer::atEnd() {
    // A file opened only for writing is a sink that never runs dry, so that
    // CopyStream into it copies.
    if (buffered() > 0 || !canRead_) return false;
    if (!flush()) return true;
    return fill() == 0;
}

int FileBuffer::position() {
    off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) return -1;
    // The caller's position lies behind the descriptor by the unread bytes, or ahead of it by the
    // pending ones.
    return static_cast<int>(at - buffered() + pending_);
}

int FileBuffer::seek(int pos) {
    flush();
    // A failed seek leaves the position, and the bytes read ahead, as they were.
    if (pos < 0) return -1;
    readPos_ = readEnd_ = 0;
    off_t at = ::lseek(fd_, pos, SEEK_SET);
    return at < 0 ? -1 : static_cast<int>(at);
}
