/*
 * Moves framed messages between a TCP socket and two buffers without blocking on reads or writes.
 * queue() appends to out_ and flush() sends from it; read() fills in_, and nextFrame() takes whole
 * frames from its front. Both buffers draw on the pool's shared budget, which mayRead() divides by
 * the number of connections. waitFrame() runs the whole cycle itself until a frame, a failure or
 * the deadline.
 */
#include "hostlayer/net/session_connection.h"

#include <poll.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include "hostlayer/net/sockets.h"

namespace host::net {
namespace {

// Each connection's own share of the budget, and what one read takes at
// most beyond the frame in front.
constexpr size_t kShare = 16u << 10;
constexpr size_t kReadPerTurn = 256u << 10;

size_t pendingBytes(int fd) {
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 && n > 0 ? static_cast<size_t>(n) : 0;
}

}  // namespace

Connection::Connection(int fd, uint32_t peerIp, ConnectionPool& pool)
    : fd(fd),
      peerIp(peerIp),
      opened(Clock::now()),
      lastHeard(opened),
      pool_(pool),
      in_(pool.buffers, kShare),
      out_(pool.buffers),
      frameBegan_(opened) {
    ++pool_.connections;
    // Every member hears of every position (the host's seals), so small
    // frames often follow others not yet acknowledged: they go at once, not
    // after the peer's delayed acknowledgement. Frames are queued whole and
    // written by the turn, so no write is needlessly small.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

Connection::~Connection() {
    --pool_.connections;
    closeSocket(fd, false);
}

bool Connection::queue(const std::string& frame) {
    if (sendFailed_ || dead) return false;
    if (!out_.append(frame.data(), frame.size())) {
        // Sets dead rather than sendFailed_, so flush() can still send the frames queued before
        // the refused one.
        dead = true;
        return false;
    }
    return true;
}

bool Connection::flush() {
    while (writing() && !sendFailed_) {
        const ssize_t n = ::send(fd, out_.view().data(), out_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            // A full socket is no failure: the rest stays in out_ for a later call. If 4000 of
            // 10000 bytes went, 6000 remain.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
            failure_ = errno;
            sendFailed_ = true;
            out_.release();
            break;
        }
        out_.consume(static_cast<size_t>(n));
    }
    return !sendFailed_;
}

size_t Connection::unacknowledged() const {
    int n = 0;
    return ::ioctl(fd, SIOCOUTQ, &n) == 0 && n > 0 ? static_cast<size_t>(n) : 0;
}

size_t Connection::readTarget() const {
    wire::Header h;
    // Without a good header the frame's length is unknown, so the plain share is the aim. A
    // 200-byte payload keeps the 16384-byte target; a 100000-byte one raises it to kHeaderSize +
    // 100000, so that the frame can become whole.
    if (wire::readHeader(in_.view(), h) != wire::HeaderCheck::Good) return kShare;
    return std::max(kShare, wire::kHeaderSize + size_t{h.length});
}

bool Connection::mayRead(size_t target) const {
    const size_t growth = in_.growthFor(target);
    if (growth == 0) return true;
    // Within an equal part of half the budget a connection always reads;
    // beyond it, while half the budget is free for the output queues.
    const BufferBudget& b = pool_.buffers;
    // With a limit of 128 MiB and 4 connections, part is 16 MiB, and targets up to 16 MiB + 16 KiB
    // need only b.allows(). The max() prevents a division by zero.
    const size_t part = b.limit / 2 / std::max<size_t>(pool_.connections, 1);
    if (target <= kShare + part) return b.allows(growth);
    return b.committed() + growth <= b.limit / 2;
}

bool Connection::read() {
    if (!readable) return true;
    lastHeard = Clock::now();
    for (size_t got = 0; got < kReadPerTurn;) {
        const size_t target = readTarget();
        // A refusal by the budget is no failure: readable stays set, the bytes wait in the socket,
        // and a later call tries again.
        if (!mayRead(target) || !in_.fit(target)) return true;
        const size_t space = std::min(in_.room(), kReadPerTurn - got);
        if (space == 0) return true;  // whole frames fill the buffer: taken first
        const ssize_t n = ::recv(fd, in_.tail(), space, MSG_DONTWAIT);
        if (n == 0) return false;
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                readable = false;  // drained: the next poll says when more comes
                drainedAt = Clock::now();
                readSinceDrained_ = false;
                return true;
            }
            if (!failure_) failure_ = errno;
            return false;
        }
        if (!readSinceDrained_) {
            // Set once per stretch between drains: if the socket was found empty at 5 s and bytes
            // are read at 7 s and 8 s with no drain between, freshAfter stays at 5 s.
            freshAfter = drainedAt;
            readSinceDrained_ = true;
        }
        in_.filled(static_cast<size_t>(n));
        got += static_cast<size_t>(n);
    }
    return true;
}

bool Connection::connectRefused() const {
    int error = failure_;
    if (!error) {
        socklen_t size = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
    }
    return listenerMissing(error);
}

Connection::Next Connection::nextFrame(wire::Frame& type, std::string& payload) {
    const std::string_view rest = in_.view();
    if (rest.empty()) return Next::None;
    wire::Header h;
    switch (wire::readHeader(rest, h)) {
        case wire::HeaderCheck::Bad:
            return Next::Bad;
        case wire::HeaderCheck::Incomplete:
            return Next::None;
        case wire::HeaderCheck::Good:
            break;
    }
    if (rest.size() < wire::kHeaderSize + h.length) return Next::None;
    type = h.type;
    // rest looks into in_, so the payload must be copied before consume() gives those bytes up.
    payload.assign(rest.substr(wire::kHeaderSize, h.length));
    in_.consume(wire::kHeaderSize + h.length);
    return Next::Frame;
}

bool Connection::hasFrame() const {
    const std::string_view rest = in_.view();
    wire::Header h;
    switch (wire::readHeader(rest, h)) {
        case wire::HeaderCheck::Bad:
            // Counts as a frame, so a caller goes on to nextFrame() and learns of it there;
            // frontHeader() gives false for the same bytes.
            return true;
        case wire::HeaderCheck::Incomplete:
            return false;
        case wire::HeaderCheck::Good:
            return rest.size() >= wire::kHeaderSize + h.length;
    }
    return false;
}

bool Connection::frontHeader(wire::Header& header) const {
    const std::string_view rest = in_.view();
    return wire::readHeader(rest, header) == wire::HeaderCheck::Good &&
           rest.size() >= wire::kHeaderSize + header.length;
}

void Connection::hearWaiting(Clock::time_point now) {
    if (pendingBytes(fd) > 0) lastHeard = now;
}

bool Connection::waitFrame(Clock::time_point deadline, wire::Frame& type, std::string& payload) {
    for (;;) {
        switch (nextFrame(type, payload)) {
            case Next::Frame:
                return true;
            case Next::Bad:
                return false;
            case Next::None:
                break;
        }
        if (!flush() || ended) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        // POLLOUT is asked for only while something is queued: a socket with room would otherwise
        // end each poll at once and make the loop spin.
        pollfd p{fd, static_cast<short>(POLLIN | (writing() ? POLLOUT : 0)), 0};
        ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 100)));
        readable = p.revents & (POLLIN | POLLHUP | POLLERR);
        // No return yet: the next pass can still take frames read before the end, and only when
        // none is left does ended give false.
        if (readable && !read()) ended = true;
    }
}

bool Connection::frameOverdue(Clock::time_point now, Clock::duration limit) {
    const bool begun = !in_.empty() && !hasFrame();
    // Bytes still in the socket are this machine's delay, not the peer's.
    if (!begun || ended || pendingBytes(fd) > 0) {
        // Restarts the clock. With a limit of 5 s and the last restart at 10 s, the result turns
        // true just after 15 s; bytes already read into an unfinished frame do not restart it.
        frameBegan_ = now;
        return false;
    }
    return now - frameBegan_ > limit;
}

bool Connection::farewell() {
    if (!shut_) {
        ::shutdown(fd, SHUT_WR);
        shut_ = true;
    }
    // Closing a socket with unread bytes makes TCP send a reset, which can cost the peer the last
    // words sent to it, so arrivals are read and thrown away.
    char scratch[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
        if (n > 0) continue;
        return n == 0 || !(errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
}

}  // namespace host::net
