/*
 * Lets a FileBuffer be used through the krStream interface by forwarding the calls to it; the
 * stream owns the buffer, so the reference that file() returns is good only while the stream
 * lives.
 */
#pragma once
// A file as a stream: ReadFile, WriteFile and OpenFile make these.
#include <memory>

#include "runtime/core/stream/main_stream.h"
#include "shared/files/file_buffer.h"

class krFileStream final : public krStream {
public:
    explicit krFileStream(FileBuffer* file) : file_(file) {}

    int read(char* buf, int n) override { return file_->read(buf, n); }
    int write(const char* buf, int n) override { return file_->write(buf, n); }
    int avail() override { return file_->buffered(); }
    int eof() override { return file_->atEnd() ? 1 : 0; }

    FileBuffer& file() { return *file_; }

private:
    std::unique_ptr<FileBuffer> file_;
};
