#pragma once
// The TCP and UDP commands of both runtimes. Addresses cross to programs as
// 32-bit integers in host order, first octet in the top byte. What the
// runtimes do differently comes from the binding B:
//   Text                   how strings cross (MainText, LauncherText)
//   started()              false while sockets may not be opened
//   udp, tcp, server(h)    the object a handle names; null makes the command
//                          do nothing and answer 0. Their types: the UDP
//                          stream is a UdpSocketStream and the TCP one a
//                          SocketStream over the runtime's stream class; the
//                          server holds `listener`, a host::net::TcpListener
//   keep(object)           the program's handle of a new object
//   keepAccepted(server, socket)  the handle of a stream the server accepted
//   close(object)          ends an object the program closes
//   fail(message)          a runtime error where the runtime raises one
//   kZeroClosesNothing     closing handle 0 is allowed and does nothing
#include <cstdint>
#include <string>
#include <type_traits>

#include "hostlayer/net/sockets.h"
#include "shared/run/command_thunk.h"
#include "shared/run/host_services.h"
#include "shared/sockets/socket_stream.h"

// Run start: a peer that goes away fails a write instead of ending the
// process; time-outs are the defaults and no host has been looked up.
void startSockets();
// "a.b.c.d" for an address.
std::string dottedIPText(int ip);
// Looks a host name up; the number of addresses found.
int lookUpHostIPs(const std::string& name);
// The index-th (from 1) address of the last look-up; false out of range.
bool lookedUpHostIP(int index, int& ip);

template <class B>
struct SocketCommands {
    using Str = typename B::Text::Str;
    using Udp = std::remove_pointer_t<decltype(B::udp(0))>;
    using Tcp = std::remove_pointer_t<decltype(B::tcp(0))>;
    using Server = std::remove_pointer_t<decltype(B::server(0))>;

    static Str* dottedIP(int ip) { return B::Text::make(dottedIPText(ip)); }

    static int countHostIPs(Str* hostName) { return lookUpHostIPs(B::Text::take(hostName)); }

    static int hostIP(int index) {
        int ip = 0;
        if (!lookedUpHostIP(index, ip)) B::fail("Host index out of range");
        return ip;
    }

    static int createUDPStream(int port) {
        if (!B::started()) return 0;
        const int s = host::net::openUdp(port);
        return s < 0 ? 0 : B::keep(new Udp(s));
    }

    static void closeUDPStream(int handle) {
        if (handle || !B::kZeroClosesNothing)
            if (Udp* s = B::udp(handle)) B::close(s);
    }

    static void sendUDPMsg(int handle, int ip, int port) {
        if (Udp* s = B::udp(handle)) s->channel.send(static_cast<uint32_t>(ip), port);
    }

    static int recvUDPMsg(int handle) {
        Udp* s = B::udp(handle);
        if (!s || !s->channel.receive(socketTimeouts.udpReceive)) return 0;
        s->newDatagram();
        return static_cast<int>(s->channel.fromIP());
    }

    static int udpStreamIP(int handle) {
        Udp* s = B::udp(handle);
        return s ? static_cast<int>(s->channel.localIP()) : 0;
    }

    static int udpStreamPort(int handle) {
        Udp* s = B::udp(handle);
        return s ? s->channel.localPort() : 0;
    }

    static int udpMsgIP(int handle) {
        Udp* s = B::udp(handle);
        return s ? static_cast<int>(s->channel.fromIP()) : 0;
    }

    static int udpMsgPort(int handle) {
        Udp* s = B::udp(handle);
        return s ? s->channel.fromPort() : 0;
    }

    static void udpTimeouts(int recvTimeout) { socketTimeouts.udpReceive = recvTimeout; }

    static int openTCPStream(Str* serverName, int serverPort, int localPort) {
        if (!B::started()) return 0;
        const uint32_t ip = host::net::resolveHost(B::Text::take(serverName));
        if (!ip) return 0;
        const int s = host::net::connectTcp(ip, serverPort, localPort);
        return s < 0 ? 0 : B::keep(new Tcp(s));
    }

    static void closeTCPStream(int handle) {
        if (handle || !B::kZeroClosesNothing)
            if (Tcp* s = B::tcp(handle)) B::close(s);
    }

    static int createTCPServer(int port) {
        if (!B::started()) return 0;
        const int s = host::net::listenTcp(port, 5);
        return s < 0 ? 0 : B::keep(new Server(s));
    }

    static void closeTCPServer(int handle) {
        if (handle || !B::kZeroClosesNothing)
            if (Server* s = B::server(handle)) B::close(s);
    }

    static int acceptTCPStream(int handle) {
        // The host's window stays serviced while a program polls for clients.
        if (activeHost && !activeHost->idle()) runtimeEndQuietly();
        Server* server = B::server(handle);
        if (!server) return 0;
        const int s = server->listener.accept(socketTimeouts.tcpAccept);
        return s < 0 ? 0 : B::keepAccepted(server, s);
    }

    static int tcpStreamIP(int handle) {
        Tcp* s = B::tcp(handle);
        return s ? static_cast<int>(s->channel.remoteIP()) : 0;
    }

    static int tcpStreamPort(int handle) {
        Tcp* s = B::tcp(handle);
        return s ? s->channel.remotePort() : 0;
    }

    static void tcpTimeouts(int readMillis, int acceptMillis) {
        socketTimeouts.tcpRead = readMillis;
        socketTimeouts.tcpAccept = acceptMillis;
    }

    static void link(SymbolAdder add) {
        registerCommand<&dottedIP>(add, "$DottedIP%IP");
        registerCommand<&countHostIPs>(add, "%CountHostIPs$host_name");
        registerCommand<&hostIP>(add, "%HostIP%host_index");
        registerCommand<&createUDPStream>(add, "%CreateUDPStream%port=0");
        registerCommand<&closeUDPStream>(add, "CloseUDPStream%udp_stream");
        registerCommand<&sendUDPMsg>(add, "SendUDPMsg%udp_stream%dest_ip%dest_port=0");
        registerCommand<&recvUDPMsg>(add, "%RecvUDPMsg%udp_stream");
        registerCommand<&udpStreamIP>(add, "%UDPStreamIP%udp_stream");
        registerCommand<&udpStreamPort>(add, "%UDPStreamPort%udp_stream");
        registerCommand<&udpMsgIP>(add, "%UDPMsgIP%udp_stream");
        registerCommand<&udpMsgPort>(add, "%UDPMsgPort%udp_stream");
        registerCommand<&udpTimeouts>(add, "UDPTimeouts%recv_timeout");
        registerCommand<&openTCPStream>(add, "%OpenTCPStream$server%server_port%local_port=0");
        registerCommand<&closeTCPStream>(add, "CloseTCPStream%tcp_stream");
        registerCommand<&createTCPServer>(add, "%CreateTCPServer%port");
        registerCommand<&closeTCPServer>(add, "CloseTCPServer%tcp_server");
        registerCommand<&acceptTCPStream>(add, "%AcceptTCPStream%tcp_server");
        registerCommand<&tcpStreamIP>(add, "%TCPStreamIP%tcp_stream");
        registerCommand<&tcpStreamPort>(add, "%TCPStreamPort%tcp_stream");
        registerCommand<&tcpTimeouts>(add, "TCPTimeouts%read_millis%accept_millis");
    }
};
