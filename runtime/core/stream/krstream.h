#pragma once
// The abstract byte stream that files, TCP and UDP sockets implement. Every
// stream is in one process-wide live set from construction to destruction, so
// a handle can be checked before it is used.
#include <cstdint>

class krStream {
public:
    krStream();
    virtual ~krStream();

    krStream(const krStream&) = delete;
    krStream& operator=(const krStream&) = delete;

    // Copies up to n bytes into buf; the bytes copied (0 at the end or on failure).
    virtual int read(char* buf, int n) = 0;
    // Sends n bytes; the bytes accepted.
    virtual int write(const char* buf, int n) = 0;
    // Bytes that can be read without waiting.
    virtual int avail() = 0;
    // 0 while more data may come; 1 at the end, -1 after an error.
    virtual int eof() = 0;

    // A read that the stream commands refused (a string over kMaxStringRead)
    // leaves the stream in its error state: Eof gives -1, reads give nothing.
    void failRead() { readFailed_ = true; }
    bool readFailed() const { return readFailed_; }

protected:
    // For streams whose data starts afresh (a new datagram).
    void clearReadFailure() { readFailed_ = false; }

private:
    bool readFailed_ = false;
};

// The most bytes that one ReadString or ReadLine builds: 16 MB.
constexpr int kMaxStringRead = 16 * 1024 * 1024;

// The stream a handle names when it is live, else null.
krStream* findStream(int handle);

// The live stream a handle names. An unknown handle is the runtime error
// "Stream does not exist" while the debug flag is set, else null.
krStream* checkStream(int handle);
