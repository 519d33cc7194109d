#pragma once
// The streams of the sockets module: UDP endpoints that gather written bytes
// into one datagram, TCP connections, and the TCP servers that accept them.
// Reads, receives and accepts wait at most their time-outs; a socket that
// fails marks its object, which then does nothing.
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "hostlayer/net/socket_channels.h"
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
    explicit krUDPStream(int socket) : channel_(socket) {}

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

    uint32_t localIP() const { return channel_.localIP(); }
    int localPort() const { return channel_.localPort(); }
    uint32_t fromIP() const { return channel_.fromIP(); }
    int fromPort() const { return channel_.fromPort(); }

private:
    host::net::UdpChannel channel_;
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

    uint32_t remoteIP() const { return channel_.remoteIP(); }
    int remotePort() const { return channel_.remotePort(); }

private:
    host::net::TcpChannel channel_;
    krTCPServer* server_;
};

class krTCPServer {
public:
    explicit krTCPServer(int socket) : listener_(socket) {}
    ~krTCPServer();  // deletes the streams it accepted

    krTCPServer(const krTCPServer&) = delete;
    krTCPServer& operator=(const krTCPServer&) = delete;

    // Waits up to the accept time-out for a client; null when none came.
    krTCPStream* accept();

    const std::set<krTCPStream*>& accepted() const { return accepted_; }
    void forget(krTCPStream* s) { accepted_.erase(s); }

private:
    host::net::TcpListener listener_;
    std::set<krTCPStream*> accepted_;
};
