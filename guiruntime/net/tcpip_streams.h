#pragma once
// Launcher's socket objects over the shared socket channels: streams are
// KRStream objects, the server a resource whose dependants are the streams it
// accepted, so releasing the server releases them.
#include <cstdint>

#include "guiruntime/stream/krstream.h"
#include "hostlayer/net/socket_channels.h"

// Time-outs in milliseconds, set by UDPTimeouts and TCPTimeouts.
struct TcpIpTimeouts {
    int udpReceive = 0;
    int tcpRead = 10000;
    int tcpAccept = 0;
};
extern TcpIpTimeouts tcpIpTimeouts;

class UDPStream final : public KRStream {
public:
    explicit UDPStream(int socket) : channel(socket) {}
    int read(char* buffer, int count) override { return channel.read(buffer, count); }
    int write(const char* buffer, int count) override { return channel.write(buffer, count); }
    int avail() override { return channel.avail(); }
    int eof() override { return channel.eof(); }

    host::net::UdpChannel channel;
};

class TCPServer;

class TCPStream final : public KRStream {
public:
    TCPStream(int socket, TCPServer* owner) : channel(socket), server(owner) {}
    int read(char* buffer, int count) override { return channel.read(buffer, count, tcpIpTimeouts.tcpRead); }
    int write(const char* buffer, int count) override { return channel.write(buffer, count); }
    int avail() override { return channel.avail(); }
    int eof() override { return channel.eof(); }

    host::net::TcpChannel channel;
    TCPServer* server;
};

class TCPServer final : public KRResource {
public:
    explicit TCPServer(int socket) : listener(socket) {}
    // A client that came within the accept time-out, as a dependant; null
    // when none did.
    TCPStream* accept();

    host::net::TcpListener listener;
};
