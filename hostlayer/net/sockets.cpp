/*
 * Wraps the system's IPv4 socket calls, taking host-order addresses from callers and swapping them
 * to network order at the system boundary. New sockets are marked close-on-exec as they are made,
 * so a program started by this process does not inherit them. A function that creates a socket
 * closes it again when a later step fails, so the caller owns a descriptor only when the result is
 * not negative, and gives it up through closeSocket(). Nothing is remembered here between calls;
 * the blocking mode lives in the descriptor itself.
 */
#include "hostlayer/net/sockets.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>

namespace host::net {
namespace {

sockaddr_in makeAddress(uint32_t ip, int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

void readAddress(const sockaddr_in& a, uint32_t& ip, int& port) {
    ip = ntohl(a.sin_addr.s_addr);
    port = ntohs(a.sin_port);
}

// Port 0 lets the system pick a free port, and ip 0 is INADDR_ANY, so both can be passed through
// unchecked.
int bound(int type, uint32_t ip, int port) {
    int s = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_in a = makeAddress(ip, port);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// A non-blocking socket whose connect has begun; `error` is 0 when it is
// already connected, EINPROGRESS while it goes on.
int beginConnect(uint32_t localIp, uint32_t ip, int port, int& error) {
    // Binding to port 0 fixes only the source address. Without a local address the bind is skipped
    // and connect picks address and port.
    int s = localIp ? bound(SOCK_STREAM, localIp, 0) : ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    // Must come before connect, which would otherwise wait for the handshake.
    setNonBlocking(s);
    sockaddr_in a = makeAddress(ip, port);
    // errno is saved at once, since the close below may overwrite it.
    error = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? 0 : errno;
    if (error != 0 && error != EINPROGRESS) {
        ::close(s);
        return -1;
    }
    return s;
}

}  // namespace

// The sends below already pass MSG_NOSIGNAL; this covers writes made by other means.
void ignoreBrokenPipe() {
    ::signal(SIGPIPE, SIG_IGN);
}

std::vector<uint32_t> lookupHost(const std::string& name) {
    std::vector<uint32_t> found;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the resolver from listing each address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) != 0) return found;
    for (addrinfo* a = list; a; a = a->ai_next) {
        const uint32_t ip = ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
        bool seen = false;
        for (uint32_t f : found) seen = seen || f == ip;
        if (!seen) found.push_back(ip);
    }
    ::freeaddrinfo(list);
    return found;
}

std::optional<uint32_t> parseDotted(const std::string& text) {
    in_addr a;
    if (::inet_aton(text.c_str(), &a) == 0) return std::nullopt;
    return ntohl(a.s_addr);
}

uint32_t resolveHost(const std::string& name) {
    if (auto dotted = parseDotted(name)) return *dotted;
    const std::vector<uint32_t> found = lookupHost(name);
    return found.empty() ? 0 : found.front();
}

// The socket stays blocking, so this waits as long as the system's own connect does;
// connectTcpFrom() takes a time limit.
int connectTcp(uint32_t ip, int port, int localPort) {
    int s = localPort ? bound(SOCK_STREAM, INADDR_ANY, localPort) : ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    sockaddr_in a = makeAddress(ip, port);
    int rc;
    do {
        rc = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// The socket returned is still non-blocking, because beginConnect() made it so and nothing here
// undoes it.
int connectTcpFrom(uint32_t localIp, uint32_t ip, int port, int timeoutMs) {
    int error = 0;
    const int s = beginConnect(localIp, ip, port, error);
    if (s < 0 || error == 0) return s;
    pollfd p{s, POLLOUT, 0};
    socklen_t len = sizeof error;
    // A socket turns writable when its connect fails as well as when it succeeds, so SO_ERROR
    // tells which; it replaces the EINPROGRESS in error with 0 or the cause. An interrupted poll
    // counts as a timeout.
    if (::poll(&p, 1, timeoutMs) != 1 || ::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = ETIMEDOUT;
    if (error != 0 && error != EINPROGRESS) {
        ::close(s);
        return -1;
    }
    return s;
}

// The caller is not told whether the connect has already finished or is still going on.
int startTcpConnect(uint32_t localIp, uint32_t ip, int port) {
    int error = 0;
    return beginConnect(localIp, ip, port, error);
}

bool listenerMissing(int error) {
    return error == ECONNREFUSED || error == ENETUNREACH || error == EHOSTUNREACH || error == ETIMEDOUT;
}

int listenTcp(int port, int backlog) {
    return listenTcpOn(INADDR_ANY, port, backlog);
}

// The reuse option is set before bind, the call that checks it. With port 0 the system picks the
// port, which localAddress() can then read.
int listenTcpOn(uint32_t ip, int port, int backlog) {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return -1;
    // A server restarted on its port must not wait for old connections.
    int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a = makeAddress(ip, port);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, backlog) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// Retries when a signal interrupts the wait. The peer's address is not collected here;
// peerAddress() gives it.
int acceptTcp(int listener) {
    int s;
    do {
        s = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    } while (s < 0 && errno == EINTR);
    return s;
}

int openUdp(int port) {
    return bound(SOCK_DGRAM, INADDR_ANY, port);
}

int openUdpOn(uint32_t ip, int port) {
    return bound(SOCK_DGRAM, ip, port);
}

// Without this option the system refuses a send to a broadcast address.
bool allowBroadcast(int socket) {
    int on = 1;
    return ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

bool setNonBlocking(int socket) {
    // F_SETFL replaces the whole set of flags, so the present ones are read first and kept.
    const int flags = ::fcntl(socket, F_GETFL, 0);
    return flags >= 0 && ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

Wait waitReadable(int socket, int ms) {
    pollfd p{socket, POLLIN, 0};
    // poll takes a negative time as no limit, so it is raised to 0 here.
    int rc = ::poll(&p, 1, ms < 0 ? 0 : ms);
    // A signal can therefore end the wait early, and a caller that needs the full time must
    // measure it.
    if (rc < 0) return errno == EINTR ? Wait::TimedOut : Wait::Failed;
    if (rc == 0) return Wait::TimedOut;
    // Errors and hang-ups count as Ready, since the next read reports them without waiting.
    if (p.revents & POLLNVAL) return Wait::Failed;
    return Wait::Ready;
}

// On a stream, 0 does not tell an idle peer from one that has closed.
int bytesAvailable(int socket) {
    int n = 0;
    if (::ioctl(socket, FIONREAD, &n) != 0) return -1;
    return n;
}

int nextDatagramSize(int socket) {
    char probe;
    // MSG_PEEK leaves the datagram queued and MSG_TRUNC returns its full length despite the
    // one-byte buffer: 500 waiting bytes give 500. With nothing queued the result is -1.
    ssize_t n = ::recv(socket, &probe, 1, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    return n < 0 ? -1 : static_cast<int>(n);
}

// Makes one successful send, which may take fewer than n bytes; the caller sends the rest.
int sendBytes(int socket, const void* data, int n) {
    ssize_t sent;
    do {
        sent = ::send(socket, data, static_cast<size_t>(n), MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent < 0 ? -1 : static_cast<int>(sent);
}

// On a non-blocking socket, having no data yet also gives -1, with errno telling it from a real
// failure.
int receiveBytes(int socket, void* data, int n) {
    ssize_t got;
    do {
        got = ::recv(socket, data, static_cast<size_t>(n), 0);
    } while (got < 0 && errno == EINTR);
    return got < 0 ? -1 : static_cast<int>(got);
}

int sendDatagram(int socket, const void* data, int n, uint32_t ip, int port) {
    sockaddr_in a = makeAddress(ip, port);
    ssize_t sent = ::sendto(socket, data, static_cast<size_t>(n), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&a),
                            sizeof a);
    return sent < 0 ? -1 : static_cast<int>(sent);
}

// Never waits, even on a blocking socket. A datagram longer than n is cut and its rest lost, so
// nextDatagramSize() can size the buffer first. On failure ip and port keep their old values.
int receiveDatagram(int socket, void* data, int n, uint32_t& ip, int& port) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    ssize_t got = ::recvfrom(socket, data, static_cast<size_t>(n), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&a),
                             &len);
    if (got < 0) return -1;
    readAddress(a, ip, port);
    return static_cast<int>(got);
}

bool localAddress(int socket, uint32_t& ip, int& port) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&a), &len) != 0) return false;
    readAddress(a, ip, port);
    return true;
}

bool peerAddress(int socket, uint32_t& ip, int& port) {
    sockaddr_in a{};
    socklen_t len = sizeof a;
    if (::getpeername(socket, reinterpret_cast<sockaddr*>(&a), &len) != 0) return false;
    readAddress(a, ip, port);
    return true;
}

void closeSocket(int socket, bool abortive) {
    if (socket < 0) return;
    if (abortive) {
        // Lingering for zero seconds makes close drop unsent data and reset a TCP connection.
        linger l{1, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    ::close(socket);
}

}  // namespace host::net
