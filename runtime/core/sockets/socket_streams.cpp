/*
 * Connects the stream interface to the socket channels and keeps the ownership link between a
 * server and its accepted streams. Reads, receives and accepts look up the shared timeouts at each
 * call, so a change also reaches open sockets.
 */
#include "runtime/core/sockets/socket_streams.h"

SocketTimeouts socketTimeouts;

int krUDPStream::read(char* buf, int n) {
    return channel_.read(buf, n);
}

int krUDPStream::write(const char* buf, int n) {
    return channel_.write(buf, n);
}

int krUDPStream::avail() {
    return channel_.avail();
}

int krUDPStream::eof() {
    return channel_.eof();
}

uint32_t krUDPStream::receive() {
    if (!channel_.receive(socketTimeouts.udpReceive)) return 0;
    // Only a new datagram lifts the refusal; after a failed receive it stays.
    clearReadFailure();  // a refused read spoilt only the datagram it was in
    return channel_.fromIP();
}

void krUDPStream::send(uint32_t ip, int port) {
    channel_.send(ip, port);
}

krTCPStream::krTCPStream(int socket, krTCPServer* server) : channel_(socket), server_(server) {}

krTCPStream::~krTCPStream() {
    if (server_) server_->forget(this);
}

int krTCPStream::read(char* buf, int n) {
    return channel_.read(buf, n, socketTimeouts.tcpRead);
}

int krTCPStream::write(const char* buf, int n) {
    return channel_.write(buf, n);
}

int krTCPStream::avail() {
    return channel_.avail();
}

int krTCPStream::eof() {
    return channel_.eof();
}

// Each stream's destructor calls forget() on this server, which has to shrink the set for the loop
// to end; hence begin() is fetched afresh.
krTCPServer::~krTCPServer() {
    while (!accepted_.empty()) delete *accepted_.begin();
}

krTCPStream* krTCPServer::accept() {
    const int s = listener_.accept(socketTimeouts.tcpAccept);
    if (s < 0) return nullptr;
    auto* stream = new krTCPStream(s, this);
    accepted_.insert(stream);
    return stream;
}
