#pragma once
// Main's socket objects: the shared socket streams over krStream, and TCP
// servers that own the streams they accepted.
#include <set>

#include "hostlayer/net/socket_channels.h"
#include "runtime/core/stream/main_stream.h"
#include "shared/sockets/socket_stream.h"

class krUDPStream final : public UdpSocketStream<krStream> {
public:
    using UdpSocketStream::UdpSocketStream;
};

class krTCPServer;

class krTCPStream final : public SocketStream<krStream, host::net::TcpChannel> {
public:
    explicit krTCPStream(int socket, krTCPServer* server = nullptr) : SocketStream(socket), server_(server) {}
    ~krTCPStream() override;  // leaves its server's accepted set

private:
    krTCPServer* server_;
};

class krTCPServer {
public:
    explicit krTCPServer(int socket) : listener(socket) {}
    ~krTCPServer() {  // deletes the streams it accepted
        while (!accepted.empty()) delete *accepted.begin();
    }

    krTCPServer(const krTCPServer&) = delete;
    krTCPServer& operator=(const krTCPServer&) = delete;

    host::net::TcpListener listener;
    std::set<krTCPStream*> accepted;
};

inline krTCPStream::~krTCPStream() {
    if (server_) server_->accepted.erase(this);
}
