// The TCP and UDP commands of Launcher and the module "KRTcpIp" that starts
// sockets. Every handle is checked at every call; closing releases.
#include <cstdio>
#include <string>
#include <vector>

#include "guiruntime/module/krmodule.h"
#include "guiruntime/module/module_table.h"
#include "guiruntime/net/tcpip_streams.h"
#include "guiruntime/run/run_step.h"
#include "guiruntime/run/system_commands.h"
#include "guiruntime/string/krstring.h"
#include "hostlayer/net/sockets.h"
#include "shared/run/command_thunk.h"

namespace net = host::net;

// Implements the TCP, UDP and host lookup commands and the module that enables them. Commands that
// open a socket return handle 0 when the module is not started or the socket call fails; the
// others cast the handle to its object at each call and pass the work to its channel. The timeouts
// and the last lookup result are shared by the whole program run rather than kept per stream, and
// each start of the module resets them.
TcpIpTimeouts tcpIpTimeouts;

TCPStream* TCPServer::accept() {
    const int s = listener.accept(tcpIpTimeouts.tcpAccept);
    if (s < 0) return nullptr;
    // The stream is given its server here; one opened by openTCPStream gets null in that place.
    auto* stream = new TCPStream(s, this);
    addDependant(stream);
    return stream;
}

namespace {

bool started = false;
std::vector<uint32_t> hostIPs;

UDPStream* castUDPStream(int handle) {
    return castHandle<UDPStream>(handle, "UDP Stream");
}
TCPStream* castTCPStream(int handle) {
    return castHandle<TCPStream>(handle, "TCP Stream");
}
TCPServer* castTCPServer(int handle) {
    return castHandle<TCPServer>(handle, "TCP Server");
}

KRString* dottedIP(int ip) {
    // Shifting the unsigned value keeps the sign out: a top byte of 200 makes the int negative,
    // and a signed shift would print -56.
    const uint32_t a = static_cast<uint32_t>(ip);
    // Four numbers of three digits and three dots take 15 characters and a terminator, so the text
    // fits.
    char text[20];
    std::snprintf(text, sizeof text, "%i.%i.%i.%i", static_cast<int>(a >> 24), static_cast<int>((a >> 16) & 255),
                  static_cast<int>((a >> 8) & 255), static_cast<int>(a & 255));
    return KRString::make(text);
}

int countHostIPs(KRString* name) {
    // Each lookup replaces the list that hostIP reads, so indexes from an earlier lookup no longer
    // apply.
    hostIPs = net::lookupHost(name->str());
    return static_cast<int>(hostIPs.size());
}

int hostIP(int index) {
    // Indexes count from 1, so index 1 reads element 0. After a lookup that found nothing, every
    // index raises the error.
    if (index < 1 || index > static_cast<int>(hostIPs.size())) raiseError("Host index out of range");
    return static_cast<int>(hostIPs[static_cast<size_t>(index - 1)]);
}

int createUDPStream(int port) {
    if (!started) return 0;
    const int s = net::openUdp(port);
    return s < 0 ? 0 : handleOf(new UDPStream(s));
}

void closeUDPStream(int handle) {
    // Handle 0 is what a failed open returns, so closing it does nothing; any other value must
    // pass the cast.
    if (handle) KRObject::release(castUDPStream(handle));
}

void sendUDPMsg(int handle, int ip, int port) {
    castUDPStream(handle)->channel.send(static_cast<uint32_t>(ip), port);
}

int recvUDPMsg(int handle) {
    UDPStream* s = castUDPStream(handle);
    // Returns the sender's address, or 0 when receive reports nothing. The timeout is read at each
    // call, so a change by udpTimeouts holds from the next receive, on streams already open too.
    return s->channel.receive(tcpIpTimeouts.udpReceive) ? static_cast<int>(s->channel.fromIP()) : 0;
}

int udpStreamIP(int handle) {
    return static_cast<int>(castUDPStream(handle)->channel.localIP());
}
int udpStreamPort(int handle) {
    return castUDPStream(handle)->channel.localPort();
}
int udpMsgIP(int handle) {
    // Reads the same channel value that recvUDPMsg returns; an address with its top bit set comes
    // out as a negative int.
    return static_cast<int>(castUDPStream(handle)->channel.fromIP());
}
int udpMsgPort(int handle) {
    return castUDPStream(handle)->channel.fromPort();
}

void udpTimeouts(int recvTimeout) {
    tcpIpTimeouts.udpReceive = recvTimeout;
}

int openTCPStream(KRString* serverName, int serverPort, int localPort) {
    if (!started) return 0;
    const std::string name = serverName->str();
    const uint32_t ip = net::resolveHost(name);
    // A lookup result of 0 means the name was not resolved, so no connection is tried.
    if (!ip) return 0;
    const int s = net::connectTcp(ip, serverPort, localPort);
    return s < 0 ? 0 : handleOf(new TCPStream(s, nullptr));
}

void closeTCPStream(int handle) {
    if (handle) KRObject::release(castTCPStream(handle));
}

int createTCPServer(int port) {
    if (!started) return 0;
    const int s = net::listenTcp(port, 5);
    return s < 0 ? 0 : handleOf(new TCPServer(s));
}

void closeTCPServer(int handle) {
    if (handle) KRObject::release(castTCPServer(handle));
}

int acceptTCPStream(int handle) {
    TCPStream* stream = castTCPServer(handle)->accept();
    // The server already holds the stream as a dependant; 0 tells the program that no connection
    // was accepted.
    return stream ? handleOf(stream) : 0;
}

int tcpStreamIP(int handle) {
    return static_cast<int>(castTCPStream(handle)->channel.remoteIP());
}
int tcpStreamPort(int handle) {
    return castTCPStream(handle)->channel.remotePort();
}

void tcpTimeouts(int readMillis, int acceptMillis) {
    tcpIpTimeouts.tcpRead = readMillis;
    // TCPServer::accept reads this at each call, so it applies to existing servers as well.
    tcpIpTimeouts.tcpAccept = acceptMillis;
}

class TCPIPModule final : public KRModule {
public:
    TCPIPModule() { init("KRTcpIp", nullptr, nullptr); }
    bool startup() override {
        // A restart returns to the default timeouts, whatever the program set during an earlier
        // run.
        tcpIpTimeouts = TcpIpTimeouts{};
        hostIPs.clear();
        // A peer that goes away must fail a write, not end the process.
        net::ignoreBrokenPipe();
        // Set last, so the commands that open sockets keep returning 0 until startup is done.
        started = true;
        return started;
    }
    void shutdown() override { started = false; }
};

}  // namespace

KRModule& tcpIpModule() {
    static TCPIPModule module;
    return module;
}

void registerTcpIpCommands(SymbolAdder add) {
    registerCommand<dottedIP>(add, "$DottedIP%IP");
    registerCommand<countHostIPs>(add, "%CountHostIPs$host_name");
    registerCommand<hostIP>(add, "%HostIP%host_index");
    registerCommand<createUDPStream>(add, "%CreateUDPStream%port=0");
    registerCommand<closeUDPStream>(add, "CloseUDPStream%udp_stream");
    registerCommand<sendUDPMsg>(add, "SendUDPMsg%udp_stream%dest_ip%dest_port=0");
    registerCommand<recvUDPMsg>(add, "%RecvUDPMsg%udp_stream");
    registerCommand<udpStreamIP>(add, "%UDPStreamIP%udp_stream");
    registerCommand<udpStreamPort>(add, "%UDPStreamPort%udp_stream");
    registerCommand<udpMsgIP>(add, "%UDPMsgIP%udp_stream");
    registerCommand<udpMsgPort>(add, "%UDPMsgPort%udp_stream");
    registerCommand<udpTimeouts>(add, "UDPTimeouts%recv_timeout");
    registerCommand<openTCPStream>(add, "%OpenTCPStream$server%server_port%local_port=0");
    registerCommand<closeTCPStream>(add, "CloseTCPStream%tcp_stream");
    registerCommand<createTCPServer>(add, "%CreateTCPServer%port");
    registerCommand<closeTCPServer>(add, "CloseTCPServer%tcp_server");
    registerCommand<acceptTCPStream>(add, "%AcceptTCPStream%tcp_server");
    registerCommand<tcpStreamIP>(add, "%TCPStreamIP%tcp_stream");
    registerCommand<tcpStreamPort>(add, "%TCPStreamPort%tcp_stream");
    registerCommand<tcpTimeouts>(add, "TCPTimeouts%read_millis%accept_millis");
}
