/*
 * Moves bytes between callers and sockets that each object owns and closes in its destructor.
 * UdpChannel keeps two separate buffers: receive() fills the one that read() consumes, while
 * write() gathers into the other until send() empties it. TcpChannel has no buffer and goes
 * straight to the socket. A failure stays in error_ or state_, so that later reads, writes and
 * accepts return at once, and closeSocket is told of it.
 */
#include "hostlayer/net/socket_channels.h"

#include <algorithm>
#include <cstring>

#include "hostlayer/base/clock.h"
#include "hostlayer/net/sockets.h"

namespace host::net {

UdpChannel::UdpChannel(int socket) : socket_(socket) {
    localAddress(socket_, localIP_, localPort_);
    fromIP_ = toIP_ = localIP_;
    fromPort_ = toPort_ = localPort_;
}

UdpChannel::~UdpChannel() {
    closeSocket(socket_, error_ != 0);
}

int UdpChannel::read(char* buf, int n) {
    if (error_ || n <= 0) return 0;
    const size_t take = std::min(static_cast<size_t>(n), in_.size() - readPos_);
    std::memcpy(buf, in_.data() + readPos_, take);
    readPos_ += take;
    return static_cast<int>(take);
}

int UdpChannel::write(const char* buf, int n) {
    if (error_ || n <= 0) return 0;
    out_.insert(out_.end(), buf, buf + n);
    return n;
}

int UdpChannel::avail() const {
    return error_ ? 0 : static_cast<int>(in_.size() - readPos_);
}

int UdpChannel::eof() const {
    if (error_) return -1;
    // Also 1 before the first datagram and after an empty one.
    return readPos_ >= in_.size() ? 1 : 0;
}

bool UdpChannel::receive(int timeoutMs) {
    if (error_) return false;
    const uint32_t deadline = host::millisecs() + static_cast<uint32_t>(timeoutMs);
    for (;;) {
        // The signed difference survives the clock's wrap: with a deadline of 5 and a clock at
        // 0xFFFFFFFB, 10 ms are left.
        const int left = static_cast<int>(deadline - host::millisecs());
        switch (waitReadable(socket_, timeoutMs <= 0 || left < 0 ? 0 : left)) {
        case Wait::TimedOut: return false;
        case Wait::Failed: error_ = -1; return false;
        case Wait::Ready: break;
        }
        // A datagram can vanish between the wait and the read (a bad checksum
        // is found only then): both failures try again while time is left.
        const int size = nextDatagramSize(socket_);
        // An empty datagram is valid, but an empty vector's data() may be null, so this byte
        // serves as its buffer.
        char none;
        uint32_t ip = 0;
        int port = 0;
        int got = -1;
        if (size >= 0) {
            in_.resize(static_cast<size_t>(size));
            got = receiveDatagram(socket_, size ? in_.data() : &none, size, ip, port);
        }
        if (got < 0) {
            if (static_cast<int>(deadline - host::millisecs()) <= 0) {
                in_.clear();
                readPos_ = 0;
                return false;
            }
            continue;
        }
        in_.resize(static_cast<size_t>(got));
        readPos_ = 0;
        fromIP_ = ip;
        fromPort_ = port;
        return true;
    }
}

void UdpChannel::send(uint32_t ip, int port) {
    if (error_) return;
    toIP_ = ip;
    toPort_ = port ? port : localPort_;
    const int n = static_cast<int>(out_.size());
    const char none = 0;
    // With nothing written, an empty datagram goes out. Anything short of the full size counts as
    // failure, for a second send would start another datagram.
    if (sendDatagram(socket_, n ? out_.data() : &none, n, toIP_, toPort_) != n) {
        error_ = -1;
        return;
    }
    out_.clear();
}

TcpChannel::TcpChannel(int socket) : socket_(socket) {
    if (!peerAddress(socket_, remoteIP_, remotePort_)) remoteIP_ = remotePort_ = 0;
}

TcpChannel::~TcpChannel() {
    closeSocket(socket_, state_ == -1);
}

int TcpChannel::read(char* buf, int n, int timeoutMs) {
    if (state_ != 0 || n <= 0) return 0;
    const uint32_t start = host::millisecs();
    int done = 0;
    while (done < n) {
        // The time-out covers the whole call: of 100 ms, 30 spent leave 70. Once it is spent the
        // wait is 0, so bytes that already came are still taken.
        const int left = timeoutMs - static_cast<int>(host::millisecs() - start);
        if (waitReadable(socket_, left < 0 ? 0 : left) != Wait::Ready) {
            // Running out of time ends the channel just as a socket failure does; the caller still
            // gets the bytes read so far.
            state_ = -1;
            break;
        }
        const int got = receiveBytes(socket_, buf + done, n - done);
        if (got <= 0) {
            state_ = got == 0 ? 1 : -1;
            break;
        }
        done += got;
    }
    return done;
}

int TcpChannel::write(const char* buf, int n) {
    if (state_ != 0 || n <= 0) return 0;
    const int sent = sendBytes(socket_, buf, n);
    if (sent < 0) {
        state_ = -1;
        return 0;
    }
    return sent;
}

int TcpChannel::avail() {
    if (state_ != 0) return 0;
    const int n = bytesAvailable(socket_);
    if (n < 0) {
        state_ = -1;
        return 0;
    }
    return n;
}

int TcpChannel::eof() {
    if (state_ != 0) return state_;
    switch (waitReadable(socket_, 0)) {
    case Wait::TimedOut: return 0;
    case Wait::Failed: state_ = -1; return -1;
    case Wait::Ready: break;
    }
    // A readable socket with no bytes waiting has been closed by the peer; while bytes remain
    // unread the state stays 0.
    const int n = bytesAvailable(socket_);
    if (n < 0) state_ = -1;
    else if (n == 0) state_ = 1;
    return state_;
}

TcpListener::~TcpListener() {
    closeSocket(socket_, state_ == -1);
}

int TcpListener::accept(int timeoutMs) {
    if (state_ != 0) return -1;
    switch (waitReadable(socket_, timeoutMs)) {
    // A time-out leaves the listener usable, a failure ends it; the caller sees -1 for both.
    case Wait::TimedOut: return -1;
    case Wait::Failed: state_ = -1; return -1;
    case Wait::Ready: break;
    }
    const int s = acceptTcp(socket_);
    if (s < 0) state_ = -1;
    return s;
}

}  // namespace host::net
