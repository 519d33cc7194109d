// The TCP and UDP commands. Addresses cross to programs as 32-bit integers in
// host order, first octet in the top byte.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "hostlayer/net/sockets.h"
#include "runtime/core/lang/krstr.h"
#include "runtime/core/run/modules.h"
#include "runtime/core/sockets/socket_streams.h"
#include "shared/run/command_thunk.h"
#include "shared/run/host_services.h"
#include "shared/util/conversions.h"

namespace net = host::net;

namespace {

// A handle is valid only while its address is in the matching set, so each close erases the entry
// before it deletes the object.
std::set<krUDPStream*> udpStreams;
std::set<krTCPStream*> tcpStreams;
std::set<krTCPServer*> tcpServers;
// The addresses from the latest CountHostIPs; each lookup replaces them, and HostIP reads them.
std::vector<uint32_t> hostIPs;

// The address itself is the handle, which works only while objects lie in the low 32 bits of the
// address space. No object has address 0, so 0 is free to mean failure.
template <typename T>
int toHandle(T* p) {
    return static_cast<int>(reinterpret_cast<uintptr_t>(p));
}

// The live object a handle names; else the runtime error while the debug
// flag is set, and null.
template <typename T>
T* lookUp(const std::set<T*>& live, int handle, const char* error) {
    // Going through uint32_t keeps a handle with its top bit set from being sign-extended:
    // -2147483648 becomes 0x80000000, not 0xFFFFFFFF80000000. The pointer is only compared here,
    // so a stale or invented handle is never dereferenced.
    auto it = live.find(reinterpret_cast<T*>(static_cast<uintptr_t>(static_cast<uint32_t>(handle))));
    if (it != live.end()) return *it;
    if (debugMode) runtimePanic(error);
    return nullptr;
}

krUDPStream* checkUDP(int handle) {
    return lookUp(udpStreams, handle, "UDP Stream does not exist");
}

krTCPStream* checkTCP(int handle) {
    return lookUp(tcpStreams, handle, "TCP Stream does not exist");
}

krTCPServer* checkServer(int handle) {
    return lookUp(tcpServers, handle, "TCP Server does not exist");
}

krStr* dottedIP(int ip) {
    const uint32_t a = static_cast<uint32_t>(ip);
    return krStr::make(intToString(a >> 24) + "." + intToString((a >> 16) & 255) + "." +
                       intToString((a >> 8) & 255) + "." + intToString(a & 255));
}

// An empty result replaces the old list too, so after a lookup that finds nothing every HostIP
// index is out of range.
int countHostIPs(krStr* hostName) {
    hostIPs = net::lookupHost(krStr::take(hostName));
    return static_cast<int>(hostIPs.size());
}

// Indexes run from 1 to the last count, so index 1 reads element 0. Outside that range the result
// is 0, or a runtime error while the debug flag is set.
int hostIP(int index) {
    if (index < 1 || index > static_cast<int>(hostIPs.size())) {
        if (debugMode) runtimePanic("Host index out of range");
        return 0;
    }
    return static_cast<int>(hostIPs[static_cast<size_t>(index - 1)]);
}

// Returns 0 when no socket could be opened; the stream enters the live set before its handle
// reaches the program.
int createUDPStream(int port) {
    const int s = net::openUdp(port);
    if (s < 0) return 0;
    auto* stream = new krUDPStream(s);
    udpStreams.insert(stream);
    return toHandle(stream);
}

// Closing the same handle again finds nothing in the set: a runtime error with the debug flag,
// otherwise no effect.
void closeUDPStream(int handle) {
    if (krUDPStream* s = checkUDP(handle)) {
        udpStreams.erase(s);
        delete s;
    }
}

void sendUDPMsg(int handle, int ip, int port) {
    if (krUDPStream* s = checkUDP(handle)) s->send(static_cast<uint32_t>(ip), port);
}

// Gives the sender's address, or 0 both when no datagram came and when the handle is unknown.
int recvUDPMsg(int handle) {
    krUDPStream* s = checkUDP(handle);
    return s ? static_cast<int>(s->receive()) : 0;
}

int udpStreamIP(int handle) {
    krUDPStream* s = checkUDP(handle);
    return s ? static_cast<int>(s->localIP()) : 0;
}

int udpStreamPort(int handle) {
    krUDPStream* s = checkUDP(handle);
    return s ? s->localPort() : 0;
}

int udpMsgIP(int handle) {
    krUDPStream* s = checkUDP(handle);
    return s ? static_cast<int>(s->fromIP()) : 0;
}

int udpMsgPort(int handle) {
    krUDPStream* s = checkUDP(handle);
    return s ? s->fromPort() : 0;
}

// Applies to every UDP stream, open ones included, because receive() reads the shared value at
// each call.
void udpTimeouts(int recvTimeout) {
    socketTimeouts.udpReceive = recvTimeout;
}

// Returns 0 if the name does not resolve or the connection fails; no stream object exists yet at
// either point.
int openTCPStream(krStr* serverName, int serverPort, int localPort) {
    const std::string name = krStr::take(serverName);
    const uint32_t ip = net::resolveHost(name);
    if (!ip) return 0;
    const int s = net::connectTcp(ip, serverPort, localPort);
    if (s < 0) return 0;
    // A null server marks an outgoing connection, so its destructor has no server to notify.
    auto* stream = new krTCPStream(s, nullptr);
    tcpStreams.insert(stream);
    return toHandle(stream);
}

// If a server accepted this stream, the destructor tells that server to forget it, so closing the
// server later does not delete it again.
void closeTCPStream(int handle) {
    if (krTCPStream* s = checkTCP(handle)) {
        tcpStreams.erase(s);
        delete s;
    }
}

int createTCPServer(int port) {
    const int s = net::listenTcp(port, 5);
    if (s < 0) return 0;
    auto* server = new krTCPServer(s);
    tcpServers.insert(server);
    return toHandle(server);
}

void closeTCPServer(int handle) {
    krTCPServer* server = checkServer(handle);
    if (!server) return;
    tcpServers.erase(server);
    // The server's destructor deletes these streams. Their entries must go first, or the live set
    // would keep addresses of deleted objects.
    for (krTCPStream* s : server->accepted()) tcpStreams.erase(s);
    delete server;
}

int acceptTCPStream(int handle) {
    // The host is asked before the handle is looked up; a false answer ends the program quietly
    // instead of starting a wait.
    if (!activeHost->idle()) runtimeEndQuietly();
    krTCPServer* server = checkServer(handle);
    if (!server) return 0;
    krTCPStream* stream = server->accept();
    if (!stream) return 0;
    // accept() has already put the stream in the server's own set; this entry makes its handle
    // valid for the TCP and stream-closing commands here.
    tcpStreams.insert(stream);
    return toHandle(stream);
}

int tcpStreamIP(int handle) {
    krTCPStream* s = checkTCP(handle);
    return s ? static_cast<int>(s->remoteIP()) : 0;
}

int tcpStreamPort(int handle) {
    krTCPStream* s = checkTCP(handle);
    return s ? s->remotePort() : 0;
}

// Both values are shared by all TCP streams and servers, and take effect at their next read or
// accept.
void tcpTimeouts(int readMillis, int acceptMillis) {
    socketTimeouts.tcpRead = readMillis;
    socketTimeouts.tcpAccept = acceptMillis;
}

}  // namespace

bool sockets_create() {
    // A peer that goes away must fail a write, not end the process.
    net::ignoreBrokenPipe();
    // Timeouts and looked-up addresses are globals that outlast a run, so each run starts by
    // resetting them.
    socketTimeouts = SocketTimeouts{};
    hostIPs.clear();
    return true;
}

// Each pass takes the first entry out before deleting its object, so no iterator is held across a
// destructor.
void sockets_destroy() {
    while (!udpStreams.empty()) {
        krUDPStream* s = *udpStreams.begin();
        udpStreams.erase(udpStreams.begin());
        delete s;
    }
    // Streams go before servers. An accepted stream's destructor calls its server, which must
    // still exist, and a server deletes whatever streams it still holds.
    while (!tcpStreams.empty()) {
        krTCPStream* s = *tcpStreams.begin();
        tcpStreams.erase(tcpStreams.begin());
        delete s;
    }
    while (!tcpServers.empty()) {
        krTCPServer* s = *tcpServers.begin();
        tcpServers.erase(tcpServers.begin());
        delete s;
    }
}

// In a signature the leading mark is the result type, % for an integer and $ for a string, with
// none for no result. Each argument has its mark before its name, and "=0" gives a default. Marks
// and order must agree with the C++ function registered beside them.
void sockets_link(SymbolAdder add) {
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
