/*
 * Searches for sessions over UDP. ask() sends a request carrying nonce_ to each address,
 * enumerationAnswer() builds a host's reply with the same nonce, and collect() turns matching
 * replies into entries_. sessions() drops entries not answered for longer than expire_, so a
 * caller must repeat ask() and collect() to keep them listed; findSessionNamed() does so until a
 * name matches or time runs out.
 */
#include "hostlayer/net/session_finder.h"

#include <sys/random.h>

#include <algorithm>
#include <cstring>

#include "hostlayer/net/sockets.h"

namespace host::net {

using Clock = std::chrono::steady_clock;

wire::InstanceId randomInstanceId() {
    wire::InstanceId id{};
    size_t got = 0;
    while (got < id.size()) {
        // May give fewer bytes than asked for, so each call goes on where the last one stopped: 10
        // of 16 leaves 6.
        const ssize_t n = ::getrandom(id.data() + got, id.size() - got, 0);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return id;
}

std::string enumerationAnswer(const char* request, int size, const wire::InstanceId& instance, int tcpPort,
                              const std::string& name) {
    const std::string datagram(request, static_cast<size_t>(size));
    wire::Header h;
    // The length must match the datagram exactly, so trailing bytes are refused too. The header is
    // checked first, because h.length means nothing without a good one.
    if (wire::readHeader(datagram, h) != wire::HeaderCheck::Good || h.type != wire::Frame::EnumRequest ||
        h.length != datagram.size() - wire::kHeaderSize)
        return {};
    wire::Reader r(datagram.data() + wire::kHeaderSize, h.length);
    const uint32_t nonce = r.u32();
    if (!r.ok()) return {};
    wire::Writer w;
    w.u32(nonce).id(instance).u16(static_cast<uint16_t>(tcpPort)).name(name);
    return wire::frame(wire::Frame::EnumAnswer, w.data());
}

SessionFinder::SessionFinder(const SessionSettings& settings, std::vector<uint32_t> addresses, int expireMs)
    : port_(settings.enumerationPort), addresses_(std::move(addresses)), expire_(expireMs) {
    const wire::InstanceId random = randomInstanceId();
    std::memcpy(&nonce_, random.data(), sizeof nonce_);
    socket_ = openUdpOn(settings.localAddress, 0);
    // A failed open leaves socket_ negative: ok() reports it, and ask() and collect() return at
    // once.
    if (socket_ >= 0) allowBroadcast(socket_);
}

SessionFinder::~SessionFinder() {
    closeSocket(socket_, false);
}

void SessionFinder::ask() {
    if (socket_ < 0) return;
    wire::Writer w;
    w.u32(nonce_);
    const std::string request = wire::frame(wire::Frame::EnumRequest, w.data());
    for (uint32_t ip : addresses_)
        sendDatagram(socket_, request.data(), static_cast<int>(request.size()), ip, port_);
}

void SessionFinder::collect(int waitMs) {
    if (socket_ < 0) return;
    if (waitReadable(socket_, waitMs) != Wait::Ready) return;
    char buf[2048];
    for (;;) {
        uint32_t ip;
        int port;
        const int n = receiveDatagram(socket_, buf, sizeof buf, ip, port);
        // Only a negative result ends the loop; waitMs applied to the first datagram alone.
        if (n < 0) break;
        const std::string datagram(buf, static_cast<size_t>(n));
        wire::Header h;
        if (wire::readHeader(datagram, h) != wire::HeaderCheck::Good || h.type != wire::Frame::EnumAnswer ||
            h.length != datagram.size() - wire::kHeaderSize)
            continue;
        wire::Reader r(datagram.data() + wire::kHeaderSize, h.length);
        const uint32_t nonce = r.u32();
        FoundSession found;
        found.instance = r.id();
        found.port = r.u16();
        found.name = r.name();
        found.ip = ip;
        if (!r.ok() || nonce != nonce_ || found.port == 0) continue;
        // Matched by instance, not address: a host that answers by two routes stays one entry,
        // holding the name, address and port of its latest answer.
        auto same = [&](const Entry& e) { return e.session.instance == found.instance; };
        auto it = std::find_if(entries_.begin(), entries_.end(), same);
        if (it == entries_.end()) {
            entries_.push_back({found, Clock::now()});
        } else {
            it->session = found;
            it->lastAnswer = Clock::now();
        }
    }
}

std::vector<FoundSession> SessionFinder::sessions() {
    const auto now = Clock::now();
    // With the default 3000 ms, an answer at 10 s keeps its entry through 13 s.
    std::erase_if(entries_, [&](const Entry& e) { return now - e.lastAnswer > expire_; });
    std::vector<FoundSession> live;
    for (const Entry& e : entries_) live.push_back(e.session);
    return live;
}

std::optional<FoundSession> findSessionNamed(const SessionSettings& settings, const std::vector<uint32_t>& addresses,
                                             const std::string& name, int waitMs) {
    SessionFinder finder(settings, addresses);
    if (!finder.ok()) return std::nullopt;
    const auto end = Clock::now() + std::chrono::milliseconds(waitMs);
    auto nextAsk = Clock::now();
    while (Clock::now() < end) {
        if (Clock::now() >= nextAsk) {
            finder.ask();
            // Counted from the planned time, not from now, so delays do not add up: requests fall
            // due at 0, 250 and 500 ms.
            nextAsk += std::chrono::milliseconds(250);
        }
        // The wait also paces the loop, and the last pass may run about 50 ms past end.
        finder.collect(50);
        for (const FoundSession& s : finder.sessions()) {
            if (s.name == name) return s;
        }
    }
    return std::nullopt;
}

}  // namespace host::net
