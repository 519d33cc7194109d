#include "hostlayer/net/session_mending.h"

#include "hostlayer/net/sockets.h"

namespace host::net {

std::unique_ptr<Link> redial(uint32_t localIp, uint32_t ip, int port, uint32_t machine, const std::string& greeting,
                             std::shared_ptr<InboxPool> pool) {
    const int fd = startTcpConnect(localIp, ip, port);
    if (fd < 0) return nullptr;
    auto link = std::make_unique<Link>(fd, ip, std::move(pool));
    link->relinking = machine;
    // An unanswered redial is closed a time-out after its connect.
    link->lastHeard = Link::Clock::now();
    link->queue(wire::frame(wire::Frame::Relink, greeting));
    return link;
}

void BrokenLinks::broke(uint32_t machine, Clock::time_point now) {
    if (has(machine)) return;
    Broken& b = broken_[machine];
    b.reportAt = now + timeout_;
    b.redialAt = now;
}

bool BrokenLinks::mendable(uint32_t machine) const {
    auto it = broken_.find(machine);
    return it == broken_.end() || !it->second.overflowed;
}

bool BrokenLinks::keep(uint32_t machine, const std::string& frame, Clock::time_point now) {
    auto it = broken_.find(machine);
    if (it == broken_.end()) return false;
    Broken& b = it->second;
    if (b.overflowed) return true;
    if (b.kept.size() + frame.size() > kMaxKept) {
        // Something meant for it is lost: the host must decide at once.
        b.overflowed = true;
        b.kept.clear();
        b.kept.shrink_to_fit();
        b.reportAt = now;
        return true;
    }
    b.kept += frame;
    return true;
}

void BrokenLinks::keepForAll(const std::string& frame, Clock::time_point now) {
    for (auto& [machine, b] : broken_) keep(machine, frame, now);
}

std::string BrokenLinks::mended(uint32_t machine) {
    auto it = broken_.find(machine);
    if (it == broken_.end()) return {};
    std::string kept = std::move(it->second.kept);
    broken_.erase(it);
    return kept;
}

std::vector<uint32_t> BrokenLinks::redialsDue(uint32_t self, Clock::time_point now) {
    std::vector<uint32_t> due;
    for (auto& [machine, b] : broken_) {
        if (machine >= self || b.overflowed || now < b.redialAt) continue;
        b.redialAt = now + timeout_ / 8;
        due.push_back(machine);
    }
    return due;
}

std::vector<uint32_t> BrokenLinks::reportsDue(Clock::time_point now) {
    std::vector<uint32_t> due;
    for (auto& [machine, b] : broken_) {
        if (now < b.reportAt) continue;
        b.reportAt = now + timeout_;
        due.push_back(machine);
    }
    return due;
}

void Succession::followed(uint32_t machine) {
    if (!checking_) {
        heard_.insert(machine);
    } else if (waiting_.erase(machine)) {
        followedOnce_ = true;
    }
}

void Succession::dropped(uint32_t machine) {
    if (checking_ && waiting_.erase(machine)) droppedOne_ = true;
}

void Succession::start(std::set<uint32_t> known, Clock::time_point until) {
    followedOnce_ = droppedOne_ = false;
    for (uint32_t machine : heard_) followedOnce_ |= known.erase(machine) > 0;
    heard_.clear();
    waiting_ = std::move(known);
    until_ = until;
    checking_ = true;
}

bool Succession::lost(Clock::time_point now) {
    if (!checking_ || now < until_) return false;
    checking_ = false;
    return !waiting_.empty() || (droppedOne_ && !followedOnce_);
}

}  // namespace host::net
