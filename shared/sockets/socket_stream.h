#pragma once
// The socket streams of both runtimes: a UDP endpoint that gathers written
// bytes into one datagram and reads the last one received, and a TCP
// connection. SocketStream is where the socket code meets a runtime's byte
// stream class: it takes that class as `Stream` and answers its four calls
// from a socket channel; everything else about sockets knows only the
// channel.
#include <cstdint>

#include "hostlayer/net/socket_channels.h"

// Time-outs in milliseconds, set by UDPTimeouts and TCPTimeouts.
struct SocketTimeouts {
    int udpReceive = 0;
    int tcpRead = 10000;
    int tcpAccept = 0;
};
extern SocketTimeouts socketTimeouts;

// A TCP read waits at most the read time-out; a UDP read takes from the
// datagram at hand.
inline int readChannel(host::net::UdpChannel& channel, char* buf, int n) {
    return channel.read(buf, n);
}
inline int readChannel(host::net::TcpChannel& channel, char* buf, int n) {
    return channel.read(buf, n, socketTimeouts.tcpRead);
}

template <class Stream, class Channel>
class SocketStream : public Stream {
public:
    explicit SocketStream(int socket) : channel(socket) {}

    int read(char* buf, int n) override { return readChannel(channel, buf, n); }
    int write(const char* buf, int n) override { return channel.write(buf, n); }
    int avail() override { return channel.avail(); }
    int eof() override { return channel.eof(); }

    Channel channel;
};

// A UDP stream reads the datagram at hand, so a read refused in one datagram
// is forgotten when the next arrives.
template <class Stream>
class UdpSocketStream : public SocketStream<Stream, host::net::UdpChannel> {
public:
    using SocketStream<Stream, host::net::UdpChannel>::SocketStream;
    void newDatagram() { this->clearReadFailure(); }
};
