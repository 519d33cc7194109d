#pragma once
// A buffered binary file over a POSIX descriptor. Reads and writes share one
// position, as in a C stream opened for update; the read buffer is what
// "bytes available without blocking" means for a file.
#include <string>
#include <vector>

class FileBuffer {
public:
    enum class Mode { Read, Write, Update };  // "rb", "wb", "r+b"

    // Null when the path names anything but a regular file or it cannot be
    // opened; Write creates or empties the file.
    static FileBuffer* open(const std::string& path, Mode mode);
    ~FileBuffer();  // flushes and closes

    FileBuffer(const FileBuffer&) = delete;
    FileBuffer& operator=(const FileBuffer&) = delete;

    int read(char* buf, int n);
    int write(const char* buf, int n);
    // Bytes already in the read buffer.
    int buffered() const { return readEnd_ - readPos_; }
    // True when the next read would find the end of the file; never for a
    // file opened only for writing.
    bool atEnd();
    int position();
    // Moves to `pos` from the start; the new position, or -1 when it fails.
    int seek(int pos);

    // Writes out what every open file holds back. Files are opened, used and
    // closed on the program's thread, which calls this too.
    static void flushAll();

private:
    FileBuffer(int fd, Mode mode);
    bool flush();
    void dropReadBuffer();  // gives unread bytes back to the descriptor
    int fill();

    int fd_;
    bool canRead_;
    bool canWrite_;
    std::vector<char> buffer_;
    int readPos_ = 0;
    int readEnd_ = 0;
    int pending_ = 0;  // bytes written into buffer_ and not yet to the file
};
