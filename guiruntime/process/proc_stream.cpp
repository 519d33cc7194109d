/*
 * Presents the two pipe ends of a child process as one stream. The calls share a state that leaves
 * 0 at the first error or closed pipe and never returns to it; from then on reads, writes and
 * avail answer 0 without touching the pipes.
 */
#include "guiruntime/process/proc_stream.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

ProcStream::~ProcStream() {
    ::close(output_);
    ::close(input_);
}

void ProcStream::failed(int error) {
    // Error 0 stands for the end of the input, and EPIPE is the same event seen from the writing
    // side.
    state_ = (error == EPIPE || error == 0) ? 1 : -1;
}

int ProcStream::read(char* buffer, int count) {
    if (state_ != 0 || count <= 0) return 0;
    ssize_t n;
    do n = ::read(output_, buffer, static_cast<size_t>(count));
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        failed(n == 0 ? 0 : errno);
        return 0;
    }
    return static_cast<int>(n);
}

int ProcStream::write(const char* buffer, int count) {
    if (state_ != 0 || count <= 0) return 0;
    ssize_t n;
    do n = ::write(input_, buffer, static_cast<size_t>(count));
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        failed(errno);
        return 0;
    }
    // The pipe may take fewer bytes than asked, so the caller has to send the rest.
    return static_cast<int>(n);
}

// The bytes waiting in the pipe; a pipe whose writers are all gone and that
// holds nothing more has ended.
int ProcStream::avail() {
    if (state_ != 0) return 0;
    int waiting = 0;
    if (::ioctl(output_, FIONREAD, &waiting) != 0) {
        failed(errno);
        return 0;
    }
    if (waiting > 0) return waiting;
    pollfd p{output_, POLLIN, 0};
    // The zero timeout keeps this from blocking. POLLIN is checked too because bytes may have
    // arrived since the ioctl; then the stream is still open.
    if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN)) failed(0);
    return 0;
}

int ProcStream::eof() {
    if (state_ == 0) avail();
    return state_;
}
