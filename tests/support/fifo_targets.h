#pragma once
// Two FIFOs where a program expects files: "quiet" has no reader, "heard" has
// one that this fixture holds open, so that anything written through shows
// in heardBytes(). An open that blocks hangs on "quiet"; one that lets a
// FIFO through shows on "heard".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

class FifoTargets {
public:
    explicit FifoTargets(const std::string& dir) {
        ::mkfifo((dir + "/quiet").c_str(), 0644);
        ::mkfifo((dir + "/heard").c_str(), 0644);
        reader_ = ::open((dir + "/heard").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~FifoTargets() { ::close(reader_); }
    FifoTargets(const FifoTargets&) = delete;
    FifoTargets& operator=(const FifoTargets&) = delete;

    bool ready() const { return reader_ >= 0; }

    std::string heardBytes() {
        std::string bytes;
        char buf[4096];
        for (ssize_t n; (n = ::read(reader_, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
        return bytes;
    }

private:
    int reader_ = -1;
};
