#pragma once
// Thin helpers over BSD sockets for the TCP and UDP streams. Addresses are
// IPv4 in host byte order (first octet in the top byte); a socket is its file
// descriptor, -1 for none. Sends never raise SIGPIPE.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host::net {

// Ignores SIGPIPE for the process, so a write to a closed peer fails instead
// of ending the program. Safe to call more than once.
void ignoreBrokenPipe();

// Every IPv4 address of a host name, in the resolver's order; empty when the
// lookup fails.
std::vector<uint32_t> lookupHost(const std::string& name);
// A dotted address ("127.0.0.1"); nullopt when the text is not one.
std::optional<uint32_t> parseDotted(const std::string& text);
// The address a name stands for: a dotted address as written, else the
// first address the lookup gives; 0 when there is none.
uint32_t resolveHost(const std::string& name);

// Connected stream socket, bound first to `localPort` when it is not 0.
int connectTcp(uint32_t ip, int port, int localPort);
// Stream socket connected from the local address `localIp` (0: any) within
// `timeoutMs` milliseconds; -1 when it fails or takes longer.
int connectTcpFrom(uint32_t localIp, uint32_t ip, int port, int timeoutMs);
// Non-blocking stream socket from `localIp` (0: any) whose connect has begun
// without waiting for it; -1 when it failed at once. Until it is connected,
// sends on it would block; a refused connect shows as an error on it.
int startTcpConnect(uint32_t localIp, uint32_t ip, int port);
// Whether a connect failed because nothing listens there or it cannot be
// reached, as opposed to this machine lacking sockets. A connection the
// listener took and closed at once (crowded out, say) shows a reset or an
// end instead: it was taken.
bool listenerMissing(int error);
// Listening stream socket on every interface.
int listenTcp(int port, int backlog);
// Listening stream socket on one local address (0: every interface).
int listenTcpOn(uint32_t ip, int port, int backlog);
int acceptTcp(int listener);
// Datagram socket bound to `port` (0: any free port) on every interface.
int openUdp(int port);
// Datagram socket bound to `port` on one local address (0: every interface).
int openUdpOn(uint32_t ip, int port);
// Lets a datagram socket send to broadcast addresses.
bool allowBroadcast(int socket);
// Reads and writes on the socket return at once instead of waiting.
bool setNonBlocking(int socket);

enum class Wait { Ready, TimedOut, Failed };
// Waits up to `ms` milliseconds (0 polls once) for the socket to be readable.
Wait waitReadable(int socket, int ms);

// Bytes that can be read now; -1 on failure.
int bytesAvailable(int socket);
// Size of the next waiting datagram (0 for an empty one); -1 on failure.
int nextDatagramSize(int socket);

// The usual results: bytes moved, 0 at the end of a stream, -1 on failure.
int sendBytes(int socket, const void* data, int n);
int receiveBytes(int socket, void* data, int n);
int sendDatagram(int socket, const void* data, int n, uint32_t ip, int port);
int receiveDatagram(int socket, void* data, int n, uint32_t& ip, int& port);

bool localAddress(int socket, uint32_t& ip, int& port);
bool peerAddress(int socket, uint32_t& ip, int& port);

// Closes the socket; `abortive` drops unsent data instead of lingering.
void closeSocket(int socket, bool abortive);

}  // namespace host::net
