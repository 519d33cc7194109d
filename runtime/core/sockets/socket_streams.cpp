#include "runtime/core/sockets/socket_streams.h"

#include <algorithm>
#include <cstring>

#include "hostlayer/base/clock.h"
#include "hostlayer/net/sockets.h"

namespace net = host::net;

SocketTimeouts socketTimeouts;

krUDPStream::krUDPStream(int socket) : socket_(socket) {
    net::localAddress(socket_, localIP_, localPort_);
    fromIP_ = toIP_ = localIP_;
    fromPort_ = toPort_ = localPort_;
}

krUDPStream::~krUDPStream() {
    net::closeSocket(socket_, error_ != 0);
}

int krUDPStream::read(char* buf, int n) {
    if (error_ || n <= 0) return 0;
    const size_t take = std::min(static_cast<size_t>(n), in_.size() - readPos_);
    std::memcpy(buf, in_.data() + readPos_, take);
    readPos_ += take;
    return static_cast<int>(take);
}

int krUDPStream::write(const char* buf, int n) {
    if (error_ || n <= 0) return 0;
    out_.insert(out_.end(), buf, buf + n);
    return n;
}

int krUDPStream::avail() {
    return error_ ? 0 : static_cast<int>(in_.size() - readPos_);
}

int krUDPStream::eof() {
    if (error_) return -1;
    return readPos_ >= in_.size() ? 1 : 0;
}

uint32_t krUDPStream::receive() {
    if (error_) return 0;
    const int timeout = socketTimeouts.udpReceive;
    const uint32_t deadline = host::millisecs() + static_cast<uint32_t>(timeout);
    for (;;) {
        const int left = static_cast<int>(deadline - host::millisecs());
        switch (net::waitReadable(socket_, timeout <= 0 || left < 0 ? 0 : left)) {
        case net::Wait::TimedOut: return 0;
        case net::Wait::Failed: error_ = -1; return 0;
        case net::Wait::Ready: break;
        }
        // A datagram can vanish between the wait and the read (a bad checksum
        // is found only then): both failures try again while time is left.
        const int size = net::nextDatagramSize(socket_);
        char none;
        uint32_t ip = 0;
        int port = 0;
        int got = -1;
        if (size >= 0) {
            in_.resize(static_cast<size_t>(size));
            got = net::receiveDatagram(socket_, size ? in_.data() : &none, size, ip, port);
        }
        if (got < 0) {
            // Another try while the time-out lasts.
            if (static_cast<int>(deadline - host::millisecs()) <= 0) {
                in_.clear();
                readPos_ = 0;
                return 0;
            }
            continue;
        }
        in_.resize(static_cast<size_t>(got));
        readPos_ = 0;
        clearReadFailure();  // a refused read spoilt only the datagram it was in
        fromIP_ = ip;
        fromPort_ = port;
        return ip;
    }
}

void krUDPStream::send(uint32_t ip, int port) {
    if (error_) return;
    toIP_ = ip;
    toPort_ = port ? port : localPort_;
    const int n = static_cast<int>(out_.size());
    const char none = 0;
    if (net::sendDatagram(socket_, n ? out_.data() : &none, n, toIP_, toPort_) != n) {
        error_ = -1;
        return;
    }
    out_.clear();
}

krTCPStream::krTCPStream(int socket, krTCPServer* server) : socket_(socket), server_(server) {
    if (!net::peerAddress(socket_, remoteIP_, remotePort_)) remoteIP_ = remotePort_ = 0;
}

krTCPStream::~krTCPStream() {
    if (server_) server_->forget(this);
    net::closeSocket(socket_, state_ == -1);
}

int krTCPStream::read(char* buf, int n) {
    if (state_ != 0 || n <= 0) return 0;
    const uint32_t start = host::millisecs();
    int done = 0;
    while (done < n) {
        const int left = socketTimeouts.tcpRead - static_cast<int>(host::millisecs() - start);
        if (net::waitReadable(socket_, left < 0 ? 0 : left) != net::Wait::Ready) {
            state_ = -1;
            break;
        }
        const int got = net::receiveBytes(socket_, buf + done, n - done);
        if (got <= 0) {
            state_ = got == 0 ? 1 : -1;
            break;
        }
        done += got;
    }
    return done;
}

int krTCPStream::write(const char* buf, int n) {
    if (state_ != 0 || n <= 0) return 0;
    const int sent = net::sendBytes(socket_, buf, n);
    if (sent < 0) {
        state_ = -1;
        return 0;
    }
    return sent;
}

int krTCPStream::avail() {
    if (state_ != 0) return 0;
    const int n = net::bytesAvailable(socket_);
    if (n < 0) {
        state_ = -1;
        return 0;
    }
    return n;
}

int krTCPStream::eof() {
    if (state_ != 0) return state_;
    switch (net::waitReadable(socket_, 0)) {
    case net::Wait::TimedOut: return 0;
    case net::Wait::Failed: state_ = -1; return -1;
    case net::Wait::Ready: break;
    }
    const int n = net::bytesAvailable(socket_);
    if (n < 0) state_ = -1;
    else if (n == 0) state_ = 1;
    return state_;
}

krTCPServer::~krTCPServer() {
    while (!accepted_.empty()) delete *accepted_.begin();
    net::closeSocket(socket_, state_ == -1);
}

krTCPStream* krTCPServer::accept() {
    if (state_ != 0) return nullptr;
    switch (net::waitReadable(socket_, socketTimeouts.tcpAccept)) {
    case net::Wait::TimedOut: return nullptr;
    case net::Wait::Failed: state_ = -1; return nullptr;
    case net::Wait::Ready: break;
    }
    const int s = net::acceptTcp(socket_);
    if (s < 0) {
        state_ = -1;
        return nullptr;
    }
    auto* stream = new krTCPStream(s, this);
    accepted_.insert(stream);
    return stream;
}
