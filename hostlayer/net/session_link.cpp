#include "hostlayer/net/session_link.h"

#include <poll.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "hostlayer/net/session_ledger.h"
#include "hostlayer/net/sockets.h"

namespace host::net {
namespace {

constexpr size_t kMaxBacklog = 16u << 20;
constexpr size_t kReadPerTurn = 256u << 10;
// What a read takes at most beyond the frame in front; also each link's own
// share of the read bound, which no other link can take.
constexpr size_t kReadChunk = 16u << 10;
// A link's undelivered events: at least one frame of the largest payload, and
// room for a burst of small messages.
constexpr size_t kMaxInboxBytes = 4u << 20;
constexpr size_t kMaxInboxCount = 8192;
// What a link held for the program may read on behind the frames that wait:
// what a machine may leave unacknowledged, and the last frame begun, so that
// nothing a machine keeps for this one hides a frame from the look ahead.
constexpr size_t kMaxReadAhead = LinkLedger::kMaxUnacknowledged + (1u << 20);
// All links together, and what each may keep while they are past it.
constexpr size_t kMaxPoolBytes = 32u << 20;
constexpr size_t kPoolReserve = 64u << 10;
// What all links together may hold when some are read past their bounds as
// their machines leave: machines that leave together wait their turn.
constexpr size_t kMaxPoolBytesLeaving = 3 * kMaxPoolBytes;

// Bytes the kernel holds for `fd` that were not read yet.
size_t pendingBytes(int fd) {
    int n = 0;
    return ::ioctl(fd, FIONREAD, &n) == 0 && n > 0 ? static_cast<size_t>(n) : 0;
}

}  // namespace

void Inbox::add(size_t bytes) {
    bytes_ += bytes;
    ++count_;
    if (bytes_ >= kMaxInboxBytes || count_ >= kMaxInboxCount) full_ = true;
    pool_->bytes += bytes;
    if (pool_->bytes >= kMaxPoolBytes) pool_->full = true;
}

bool Inbox::take(size_t bytes) {
    bytes_ -= bytes;
    --count_;
    pool_->bytes -= bytes;
    bool reopened = false;
    if (pool_->full && pool_->bytes <= kMaxPoolBytes / 2) {
        pool_->full = false;
        reopened = true;
    }
    if (full_ && bytes_ <= kMaxInboxBytes / 2 && count_ <= kMaxInboxCount / 2) {
        full_ = false;
        reopened = true;
    }
    return reopened;
}

bool Inbox::full() const {
    return full_ || (pool_->full && bytes_ >= kPoolReserve);
}

bool Inbox::poolFull() const {
    return pool_->full;
}

bool Inbox::admits(size_t bytes) const {
    return !full() && (!pool_->full || bytes_ + bytes <= kPoolReserve);
}

Link::Link(int fd, uint32_t peerIp, std::shared_ptr<InboxPool> pool)
    : fd(fd),
      peerIp(peerIp),
      lastHeard(Clock::now()),
      inbox(std::make_shared<Inbox>(pool)),
      pool_(pool),
      in_(pool->buffers, kReadChunk),
      out_(pool->buffers),
      arrivalSeenAt_(lastHeard),
      frameBegan_(lastHeard) {}

bool Link::held() const {
    if (peerGone || readingToEnd()) return !mayRead() || pool_->bytes >= kMaxPoolBytesLeaving;
    if (inbox->full()) return true;
    wire::Header h;
    const bool next = wire::readHeader(unread(), h) == wire::HeaderCheck::Good;
    return !inbox->admits(next ? h.length + kEventOverhead : 0) || !mayRead();
}

bool Link::mayReadAhead() const {
    return !peerGone && !endWindowOpen() && roomAhead();
}

bool Link::roomAhead() const {
    if (in_.size() >= kMaxReadAhead) return false;
    const size_t growth = in_.growthFor(aheadTarget());
    const BufferBudget& b = pool_->buffers;
    return growth == 0 || b.committed() + growth <= b.limit - b.limit / 4;
}

size_t Link::aheadTarget() const {
    // Grown by half again at least: reading ahead moves the bytes only so often.
    const size_t wanted = in_.size() + kReadChunk;
    return std::min(kMaxReadAhead, std::max(wanted, in_.capacity() < wanted ? in_.capacity() + in_.capacity() / 2 : 0));
}

bool Link::readAhead() {
    for (size_t got = 0; got < kReadPerTurn && roomAhead();) {
        if (!in_.fit(aheadTarget())) return true;
        const size_t space = std::min(in_.room(), kMaxReadAhead - in_.size());
        if (space == 0) return true;
        if (const Received r = receive(space, got); r != Received::More) return r == Received::Open;
    }
    return true;
}

uint64_t Link::lookAhead(uint64_t from, const std::function<bool(wire::Frame, std::string_view)>& look) const {
    const std::string_view rest = unread();
    size_t at = from > taken_ ? static_cast<size_t>(std::min<uint64_t>(from - taken_, rest.size())) : 0;
    for (;;) {
        wire::Header h;
        if (wire::readHeader(rest.substr(at), h) != wire::HeaderCheck::Good) break;
        const size_t end = at + wire::kHeaderSize + h.length;
        if (end > rest.size() || !look(h.type, rest.substr(at + wire::kHeaderSize, h.length))) break;
        at = end;
    }
    return taken_ + at;
}

bool Link::endWindowOpen() const {
    return endBy_ != Clock::time_point{} && Clock::now() < endDeadline();
}

bool Link::readingToEnd() const {
    if (!endWindowOpen()) return false;
    return taken_ + in_.size() < endAt_ || hasFrame();
}

void Link::readToEnd(Clock::time_point until, uint64_t more) {
    if (endWindowOpen()) return;
    const auto now = Clock::now();
    endBy_ = until;
    endGrace_ = until > now ? until - now : Clock::duration{};
    endLatest_ = now + 4 * endGrace_;
    endAt_ = arrived() + more;
}

Link::Clock::time_point Link::endDeadline() const {
    return std::min(endLatest_, std::max(endBy_, arrivalSeenAt_ + endGrace_));
}

bool Link::readToEndDone(Clock::time_point now, bool quiet) const {
    if (endBy_ == Clock::time_point{}) return false;
    if (now >= endDeadline()) return true;
    if (hasFrame()) return false;
    return ended || taken_ + in_.size() >= endAt_ || (quiet && pendingBytes(fd) == 0);
}

size_t Link::readTarget() const {
    wire::Header h;
    if (wire::readHeader(unread(), h) != wire::HeaderCheck::Good) return kReadChunk;
    return std::max(kReadChunk, wire::kHeaderSize + size_t{h.length});
}

bool Link::mayRead() const {
    // Within its own share a link always reads: frames in front that others
    // never finish cannot keep it from being heard.
    const size_t growth = in_.growthFor(readTarget());
    if (growth == 0) return true;
    const BufferBudget& b = pool_->buffers;
    return b.committed() + growth <= b.limit - b.limit / 4;
}

Link::Clock::time_point Link::lastArrival(Clock::time_point now) {
    // Counted from the bytes themselves: the kernel's own record of the last
    // arrival is not to be had everywhere (an emulated system may leave it out).
    const uint64_t total = arrived();
    if (total != arrivedSeen_) {
        arrivedSeen_ = total;
        arrivalSeenAt_ = now;
    }
    int receiveBuffer = 0;
    socklen_t bufferSize = sizeof receiveBuffer;
    if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, &bufferSize) != 0) return now;
    // Past a quarter of the socket's buffer the window this machine offers
    // may be shut: a live peer could not send even its heartbeats.
    if (pendingBytes(fd) >= static_cast<size_t>(receiveBuffer) / 4) return now;
    return arrivalSeenAt_;
}

bool Link::frameOverdue(Clock::time_point now, Clock::duration limit) {
    // The clock runs while the peer alone can finish the frame: not while
    // this machine holds the link (for the program, the host's word or room
    // in the buffers), nor before the frame's first bytes were read.
    const bool begun = !in_.empty() && !hasFrame();
    if (!begun || ended || !awaiting.empty() || held()) {
        frameBegan_ = now;
        return false;
    }
    // Bytes still in the socket are this machine's delay, not the peer's.
    return pendingBytes(fd) == 0 && now - frameBegan_ > limit;
}

uint64_t Link::arrived() const {
    return taken_ + in_.size() + pendingBytes(fd);
}

Link::~Link() {
    closeSocket(fd, false);
}

bool Link::peerClosed() const {
    pollfd p{fd, POLLRDHUP, 0};
    return ended || (::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)));
}

bool Link::discardInput() {
    char scratch[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
        if (n > 0) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
}

size_t Link::unacknowledged() const {
    int n = 0;
    return ::ioctl(fd, SIOCOUTQ, &n) == 0 && n > 0 ? static_cast<size_t>(n) : 0;
}

bool Link::farewell() {
    if (!shut_) {
        ::shutdown(fd, SHUT_WR);
        shut_ = true;
    }
    return !discardInput() || peerClosed();
}

void Link::abort() {
    closeSocket(fd, true);
    fd = -1;
    dead = true;
}

void Link::queue(const std::string& frame) {
    if (sendFailed_) return;
    // Past its own bound, or past what all buffers may hold together, the
    // peer is dropped: what the program sends never waits for room.
    if (out_.size() + frame.size() > kMaxBacklog || !out_.append(frame.data(), frame.size())) dead = true;
}

bool Link::flush() {
    while (writing()) {
        const ssize_t n = ::send(fd, out_.view().data(), out_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return true;
            // The connection is gone: nothing more can go out on it. What
            // the peer sent before its end may still wait in the socket.
            failure = errno;
            sendFailed_ = true;
            out_.release();
            break;
        }
        out_.consume(static_cast<size_t>(n));
    }
    return !sendFailed_;
}

Link::Received Link::receive(size_t space, size_t& got) {
    const ssize_t n = ::recv(fd, in_.tail(), space, MSG_DONTWAIT);
    if (n == 0) return Received::Ended;
    if (n < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return Received::Open;
        // A failed send may have taken the connection's error first.
        if (!failure) failure = errno;
        return Received::Ended;
    }
    in_.filled(static_cast<size_t>(n));
    got += static_cast<size_t>(n);
    return Received::More;
}

bool Link::readAvailable() {
    // The buffer holds the frame in front whole, or a chunk: a large frame
    // gets storage of its own size once, given back when it is taken.
    for (size_t got = 0; got < kReadPerTurn;) {
        // Without room in the budget the link waits (held), TCP holding its sender back.
        if (!mayRead()) return true;
        if (!in_.fit(readTarget())) throw std::bad_alloc();
        size_t space = std::min(in_.room(), kReadPerTurn - got);
        // A departing machine's link is read no further than its bound.
        if (endWindowOpen()) {
            const uint64_t read = taken_ + in_.size();
            space = static_cast<size_t>(std::min<uint64_t>(space, endAt_ > read ? endAt_ - read : 0));
        }
        // Whole frames fill the buffer: they are taken first.
        if (space == 0) return true;
        if (const Received r = receive(space, got); r != Received::More) return r == Received::Open;
    }
    return true;
}

void Link::dropInput() {
    in_.release();
}

Link::Next Link::peek(wire::Header& h) const {
    const std::string_view rest = unread();
    if (rest.empty()) return Next::None;
    switch (wire::readHeader(rest, h)) {
        case wire::HeaderCheck::Bad:
            return Next::Bad;
        case wire::HeaderCheck::Incomplete:
            return Next::None;
        case wire::HeaderCheck::Good:
            break;
    }
    return rest.size() < wire::kHeaderSize + h.length ? Next::None : Next::Frame;
}

bool Link::hasFrame() const {
    wire::Header h;
    return peek(h) != Next::None;
}

Link::Next Link::nextFrame(wire::Frame& type, std::string& payload) {
    wire::Header h;
    const Next next = peek(h);
    if (next != Next::Frame) return next;
    type = h.type;
    payload.assign(unread().substr(wire::kHeaderSize, h.length));
    in_.consume(wire::kHeaderSize + h.length);
    taken_ += wire::kHeaderSize + h.length;
    return Next::Frame;
}

bool Link::waitFrame(Clock::time_point deadline, wire::Frame& type, std::string& payload) {
    bool got = false;
    waitFirstFrames({this}, deadline, [&](size_t, wire::Frame t, const std::string& p) {
        type = t;
        payload = p;
        got = true;
    });
    return got;
}

void waitFirstFrames(const std::vector<Link*>& links, Link::Clock::time_point deadline,
                     const std::function<void(size_t, wire::Frame, const std::string&)>& take) {
    std::vector<bool> done(links.size(), false);
    std::vector<pollfd> fds;
    std::vector<size_t> polled;
    wire::Frame type;
    std::string payload;
    // Done once it has given a frame, broken the format or failed.
    auto settle = [&](size_t i) {
        switch (links[i]->nextFrame(type, payload)) {
            case Link::Next::Frame:
                take(i, type, payload);
                return true;
            case Link::Next::Bad:
                return true;
            case Link::Next::None:
                return false;
        }
        return false;
    };
    for (;;) {
        fds.clear();
        polled.clear();
        for (size_t i = 0; i < links.size(); ++i) {
            if (done[i]) continue;
            Link& l = *links[i];
            if (!l.flush() || settle(i)) {
                done[i] = true;
                continue;
            }
            fds.push_back({l.fd, static_cast<short>(POLLIN | (l.writing() ? POLLOUT : 0)), 0});
            polled.push_back(i);
        }
        if (polled.empty()) return;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Link::Clock::now()).count();
        if (left <= 0) return;
        ::poll(fds.data(), fds.size(), static_cast<int>(left < 1000 ? left : 1000));
        for (size_t k = 0; k < polled.size(); ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const size_t i = polled[k];
            if (!links[i]->readAvailable()) {
                // The frame may have come just before the close.
                settle(i);
                done[i] = true;
            }
        }
    }
}

}  // namespace host::net
