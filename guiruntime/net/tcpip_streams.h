#pragma once
// Launcher's socket objects: the shared socket streams as KRStream objects,
// and servers as resources whose dependants are the streams they accepted,
// so releasing a server releases them.
#include "guiruntime/stream/launcher_stream.h"
#include "hostlayer/net/socket_channels.h"
#include "shared/sockets/socket_stream.h"

class UDPStream final : public UdpSocketStream<KRStream> {
public:
    using UdpSocketStream::UdpSocketStream;
};

class TCPStream final : public SocketStream<KRStream, host::net::TcpChannel> {
public:
    using SocketStream::SocketStream;
};

class TCPServer final : public KRResource {
public:
    explicit TCPServer(int socket) : listener(socket) {}

    host::net::TcpListener listener;
};
