#pragma once
// The streams of the sockets module: UDP endpoints that gather written bytes
// into one datagram, TCP connections, and the TCP servers that accept them.
// Reads, receives and accepts wait at most their time-outs; a socket that
// fails marks its object, which then does nothing.
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "runtime/core/stream/krstream.h"

// Time-outs in milliseconds, set by UDPTimeouts and TCPTimeouts.
struct SocketTimeouts {
    int udpReceive = 0;
    int tcpRead = 10000;
    int tcpAccept = 0;
};
extern SocketTimeouts socketTimeouts;

class krUDPStream final : public krStream {
public:
    explicit krUDPStream(int socket);
    ~krUDPStream() override;

    // The last datagram received is what reads see.
    int read(char* buf, int n) override;
    // Written bytes wait for the next send.
    int write(const char* buf, int n) override;
    int avail() override;
    int eof() override;

    // Waits up to the receive time-out for a datagram and makes it the one
    // that reads see; the sender's address, or 0 when none came.
    uint32_t receive();
    // Sends the bytes written since the last send as one datagram; port 0
    // means this stream's own port.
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

class krTCPServer;

class krTCPStream final : public krStream {
public:
    krTCPStream(int socket, krTCPServer* server);
    ~krTCPStream() override;  // leaves its server's accepted set

    int read(char* buf, int n) override;
    int write(const char* buf, int n) override;
    int avail() override;
    int eof() override;

    uint32_t remoteIP() const { return remoteIP_; }
    int remotePort() const { return remotePort_; }

private:
    int socket_;
    krTCPServer* server_;
    int state_ = 0;  // 0 open, 1 closed by the peer, -1 failed
    uint32_t remoteIP_ = 0;
    int remotePort_ = 0;
};

class krTCPServer {
public:
    explicit krTCPServer(int socket) : socket_(socket) {}
    ~krTCPServer();  // deletes the streams it accepted

    krTCPServer(const krTCPServer&) = delete;
    krTCPServer& operator=(const krTCPServer&) = delete;

    // Waits up to the accept time-out for a client; null when none came.
    krTCPStream* accept();

    const std::set<krTCPStream*>& accepted() const { return accepted_; }
    void forget(krTCPStream* s) { accepted_.erase(s); }

private:
    int state_ = 0;
    int socket_;
    std::set<krTCPStream*> accepted_;
};
