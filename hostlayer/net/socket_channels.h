#pragma once
// The socket side of the TCP and UDP streams that both runtimes offer: a UDP
// endpoint that gathers written bytes into one datagram and reads the last
// one received, a TCP connection read with a time-out, and a listener that
// accepts within one. A socket failure marks the channel, which then does
// nothing. Time-outs are the caller's, in milliseconds.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host::net {

class UdpChannel {
public:
    explicit UdpChannel(int socket);
    ~UdpChannel();
    UdpChannel(const UdpChannel&) = delete;
    UdpChannel& operator=(const UdpChannel&) = delete;

    int read(char* buf, int n);
    int write(const char* buf, int n);
    int avail() const;
    int eof() const;  // -1 in error, 1 when the datagram is read, else 0

    // Waits up to `timeoutMs` for a datagram and makes it the one that reads
    // see; false when none came.
    bool receive(int timeoutMs);
    // Sends the bytes written since the last send as one datagram; port 0
    // means the own local port.
    void send(uint32_t ip, int port);

    uint32_t localIP() const { return localIP_; }
    int localPort() const { return localPort_; }
    uint32_t fromIP() const { return fromIP_; }
    int fromPort() const { return fromPort_; }

private:
    int socket_;
    std::vector<char> in_;
    std::vector<char> out_;
    uint32_t localIP_ = 0;
    int localPort_ = 0;
    uint32_t fromIP_ = 0;
    int fromPort_ = 0;
    uint32_t toIP_ = 0;
    int toPort_ = 0;
    size_t readPos_ = 0;
    int error_ = 0;
};

class TcpChannel {
public:
    explicit TcpChannel(int socket);
    ~TcpChannel();
    TcpChannel(const TcpChannel&) = delete;
    TcpChannel& operator=(const TcpChannel&) = delete;

    // Waits for all `n` bytes, `timeoutMs` at most from the start.
    int read(char* buf, int n, int timeoutMs);
    int write(const char* buf, int n);
    int avail();
    int eof();  // 0 open, 1 closed by the peer, -1 failed

    uint32_t remoteIP() const { return remoteIP_; }
    int remotePort() const { return remotePort_; }

private:
    int socket_;
    int state_ = 0;
    uint32_t remoteIP_ = 0;
    int remotePort_ = 0;
};

class TcpListener {
public:
    explicit TcpListener(int socket) : socket_(socket) {}
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // The socket of a client that came within `timeoutMs`; -1 when none did.
    int accept(int timeoutMs);

private:
    int socket_;
    int state_ = 0;  // 0 or -1
};

}  // namespace host::net
