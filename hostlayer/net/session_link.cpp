#include "hostlayer/net/session_link.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "hostlayer/net/sockets.h"

namespace host::net {
namespace {

constexpr size_t kMaxBacklog = 16u << 20;
constexpr size_t kReadPerTurn = 256u << 10;
// A link's undelivered events: at least one frame of the largest payload, and
// room for a burst of small messages.
constexpr size_t kMaxInboxBytes = 4u << 20;
constexpr size_t kMaxInboxCount = 8192;
// All links together, and what each may keep while they are past it.
constexpr size_t kMaxPoolBytes = 32u << 20;
constexpr size_t kPoolReserve = 64u << 10;

// Sheds the taken front of a buffer once it is at least as long as the rest:
// every byte is moved at most once more than it is taken.
void shed(std::string& buffer, size_t& at) {
    if (at == buffer.size()) {
        buffer.clear();
        at = 0;
    } else if (at >= buffer.size() - at) {
        buffer.erase(0, at);
        at = 0;
    }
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

bool Inbox::admits(size_t bytes) const {
    return !full() && (!pool_->full || bytes_ + bytes <= kPoolReserve);
}

Link::Link(int fd, uint32_t peerIp, std::shared_ptr<InboxPool> pool)
    : fd(fd), peerIp(peerIp), lastHeard(Clock::now()), inbox(std::make_shared<Inbox>(std::move(pool))) {}

bool Link::held() const {
    if (inbox->full()) return true;
    wire::Header h;
    const bool next = wire::readHeader(unread(), h) == wire::HeaderCheck::Good;
    return !inbox->admits(next ? h.length + kEventOverhead : 0);
}

Link::~Link() {
    closeSocket(fd, false);
}

bool Link::peerClosed() const {
    pollfd p{fd, POLLRDHUP, 0};
    return ended || (::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)));
}

void Link::abort() {
    closeSocket(fd, true);
    fd = -1;
    dead = true;
}

void Link::queue(const std::string& frame) {
    if (out_.size() - outAt_ + frame.size() > kMaxBacklog) {
        dead = true;
        return;
    }
    out_ += frame;
}

bool Link::flush() {
    bool open = true;
    while (writing()) {
        const ssize_t n = ::send(fd, out_.data() + outAt_, out_.size() - outAt_, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            open = errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            break;
        }
        outAt_ += static_cast<size_t>(n);
    }
    shed(out_, outAt_);
    return open;
}

bool Link::readAvailable() {
    char buf[16384];
    size_t got = 0;
    while (got < kReadPerTurn) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n == 0) return false;
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        in_.append(buf, static_cast<size_t>(n));
        got += static_cast<size_t>(n);
    }
    return true;
}

void Link::dropInput() {
    in_ = {};
    inAt_ = 0;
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
    inAt_ += wire::kHeaderSize + h.length;
    shed(in_, inAt_);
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

bool waitWritable(int fd, int ms) {
    pollfd p{fd, POLLOUT, 0};
    return ::poll(&p, 1, ms) == 1;
}

}  // namespace host::net
