#pragma once
// The byte stream that files, sockets and processes implement in both
// runtimes, and the state of a read that the stream commands refused.
class ByteStream {
public:
    ByteStream() = default;
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;

    // Copies up to n bytes into buf; the bytes copied (0 at the end or on failure).
    virtual int read(char* buf, int n) = 0;
    // Sends n bytes; the bytes accepted.
    virtual int write(const char* buf, int n) = 0;
    // Bytes that can be read without waiting.
    virtual int avail() = 0;
    // 0 while more data may come; non-zero at the end or after an error.
    virtual int eof() = 0;

    // A read that the stream commands refused (a string past the binding's
    // limit) leaves the stream in its error state: Eof gives -1, reads give
    // nothing.
    void failRead() { readFailed_ = true; }
    bool readFailed() const { return readFailed_; }

protected:
    ~ByteStream() = default;
    // For streams whose data starts afresh (a new datagram).
    void clearReadFailure() { readFailed_ = false; }

private:
    bool readFailed_ = false;
};
