// Members take the host's word only from the host: the machine that joined
// first (the host's successor) cannot tell them the host left or grant ids in
// its name, and ids another member announced ahead of the host's grants cost
// nothing to the machine the host gives them to, even when that member
// cannot be reached. The hostile machines are
// tests/e2e/peers/session_hostile.py.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <thread>

#include "hostlayer/net/session.h"
#include "hostlayer/net/session_wire.h"
#include "hostlayer/net/sockets.h"
#include "tests/hostlayer/session_hostile_peer.h"
#include "tests/hostlayer/session_test_support.h"
#include "tests/support/process_runner.h"

using namespace host::net;
using namespace session_test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTimeoutMs = 2000;
constexpr int kMessages = 200;

SessionSettings trustSettings(int test, int machine) {
    return settingsFor(test, machine, 23, 3, kTimeoutMs);
}

std::unique_ptr<Session> joinAs(int test, int machine, const SessionSettings& host, const std::string& name) {
    auto found = findSessionNamed(trustSettings(test, machine), {host.localAddress}, name, 2000);
    return found ? Session::join(*found, trustSettings(test, machine)) : nullptr;
}

// The numbered messages of `from` that `at` delivers, in order.
struct Heard {
    Heard(Session* at, uint32_t from) : at(at), from(from) {}
    Session* at;
    uint32_t from;
    std::vector<int> numbers;
    bool destroyed = false;  // a PlayerDestroyed of `gone` came

    void take(uint32_t gone = 0) {
        while (auto e = at->poll()) {
            if (e->kind == SessionEvent::Kind::Message && e->player == from) numbers.push_back(std::stoi(e->data));
            destroyed |= e->kind == SessionEvent::Kind::PlayerDestroyed && gone && e->player == gone;
        }
    }
};

std::vector<int> upTo(int n) {
    std::vector<int> all;
    for (int i = 0; i < n; ++i) all.push_back(i);
    return all;
}

// Sends kMessages numbered messages from `player` to everyone, a few at a
// time over a couple of heartbeats, and waits until every listener heard them all.
void sendNumbered(Session& s, uint32_t player, std::vector<Heard*> listeners) {
    for (int i = 0; i < kMessages; ++i) {
        ASSERT_TRUE(s.send(player, 0, std::to_string(i), i % 2)) << "message " << i;
        if (i % 10 == 9) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (Heard* h : listeners) h->take();
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(3 * kTimeoutMs);
    for (bool all = false; !all && Clock::now() < deadline;) {
        all = true;
        for (Heard* h : listeners) {
            h->take();
            all &= h->numbers.size() >= kMessages;
        }
        if (!all) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

struct SuccessorAttack {
    const char* name;
    int test;
    // Who sends the numbered messages once the attack is made: the member
    // attacked, or a machine that joins after.
    bool newcomerSends;
    // Whether the member must refuse the attacker's connection.
    bool refused;
};

void PrintTo(const SuccessorAttack& attack, std::ostream* os) {
    *os << attack.name;
}

class SuccessorSpeaksForTheHost : public ::testing::TestWithParam<SuccessorAttack> {};

TEST_P(SuccessorSpeaksForTheHost, MembersStillHearEachOther) {
    const SuccessorAttack& attack = GetParam();
    const SessionSettings hostSettings = trustSettings(attack.test, 1);
    auto host = Session::host("Heir", hostSettings);
    ASSERT_TRUE(host);
    const uint32_t h1 = host->createPlayer("h1");
    ASSERT_NE(h1, 0u);
    // The attacker joins first: it is the one that takes over when the host goes.
    Hostile attacker(hostSettings, attack.name, kTimeoutMs);
    ASSERT_TRUE(attacker.reached());
    auto member = joinAs(attack.test, 2, hostSettings, "Heir");
    ASSERT_TRUE(member);
    const uint32_t m1 = member->createPlayer("m1");
    ASSERT_NE(m1, 0u);
    attacker.tell(".member");
    ASSERT_TRUE(attacker.reached(".sent"));

    std::unique_ptr<Session> newcomer;
    uint32_t sender = m1;
    if (attack.newcomerSends) {
        newcomer = joinAs(attack.test, 3, hostSettings, "Heir");
        ASSERT_TRUE(newcomer);
        sender = newcomer->createPlayer("n1");
        ASSERT_NE(sender, 0u);
    }
    Heard atHost{host.get(), sender};
    Heard atMember{member.get(), sender};
    std::vector<Heard*> listeners = {&atHost};
    if (newcomer) listeners.push_back(&atMember);
    sendNumbered(newcomer ? *newcomer : *member, sender, listeners);
    atMember.take(h1);
    for (Heard* h : listeners) EXPECT_EQ(h->numbers, upTo(kMessages)) << (h == &atHost ? "host" : "member");
    EXPECT_FALSE(atMember.destroyed) << "the member dropped the host's player";
    EXPECT_TRUE(host->isHost());
    EXPECT_FALSE(member->isHost());
    const auto seen = attacker.finish();
    if (attack.refused) {
        EXPECT_EQ(seen.at("refused"), "1");
    }
}

const SuccessorAttack kSuccessorAttacks[] = {
    // "The host left", while the member hears it well.
    {"falseleave", 0, false, true},
    // The successor grants itself the host's next ids at the member and
    // announces them there; the host gives one to the newcomer.
    {"grantsquat", 1, true, true},
};

INSTANTIATE_TEST_SUITE_P(Session, SuccessorSpeaksForTheHost, ::testing::ValuesIn(kSuccessorAttacks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Session, GrantsInTheHostsNameDoNotGrowAMember) {
    const int test = 2;
    // Long enough for a slow machine to take every grant in before anyone's patience ends.
    SessionSettings hostSettings = trustSettings(test, 1), memberSettings = trustSettings(test, 2);
    hostSettings.peerTimeoutMs = memberSettings.peerTimeoutMs = 20000;
    auto host = Session::host("Heir", hostSettings);
    ASSERT_TRUE(host);
    Hostile attacker(hostSettings, "grantflood", kTimeoutMs);
    ASSERT_TRUE(attacker.reached());
    auto found = findSessionNamed(memberSettings, {hostSettings.localAddress}, "Heir", 2000);
    ASSERT_TRUE(found);
    auto member = Session::join(*found, memberSettings);
    ASSERT_TRUE(member);
    ASSERT_NE(member->createPlayer("m1"), 0u);
    const long before = peakKiB();
    attacker.tell(".member");
    // 300,000 grants, then a message that tells they have all been read.
    bool end = false;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!end && Clock::now() < deadline) {
        while (auto e = member->poll()) end |= e->kind == SessionEvent::Kind::Message && e->data == "end";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(end);
    EXPECT_LT(peakKiB() - before, 3 * 1024);
    EXPECT_NE(member->createPlayer("m2"), 0u);
    attacker.finish();
}

void sendAll(int fd, const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        const int n = sendBytes(fd, bytes.data() + sent, static_cast<int>(bytes.size() - sent));
        ASSERT_GT(n, 0);
        sent += static_cast<size_t>(n);
    }
}

// A host that grants far more ids than a host may give, to machines that
// never come: the member keeps no more than a host could have given.
TEST(Session, AMemberKeepsNoMoreGrantsThanAHostGives) {
    const int test = 5;
    SessionSettings settings = trustSettings(test, 2);
    // Long enough for a slow machine to take every grant in before anyone's patience ends.
    settings.peerTimeoutMs = 20000;
    const int listener = listenTcpOn(trustSettings(test, 1).localAddress, 0, 4);
    ASSERT_GE(listener, 0);
    FoundSession found;
    found.instance.fill(9);
    found.name = "Lavish";
    ASSERT_TRUE(localAddress(listener, found.ip, found.port));
    auto joining = std::async(std::launch::async, [&] { return Session::join(found, settings); });
    const int host = acceptTcp(listener);
    ASSERT_GE(host, 0);
    char join[wire::kHeaderSize + 18];
    for (size_t got = 0; got < sizeof join;) {
        const int n = receiveBytes(host, join + got, static_cast<int>(sizeof join - got));
        ASSERT_GT(n, 0);
        got += static_cast<size_t>(n);
    }
    const uint32_t h1 = 1u << 20 | 1;
    wire::Writer welcome, hostPlayers, end;
    welcome.u32(2).u32(1).u32(0).u32(0);
    hostPlayers.u32(1).u32(1).u32(h1).name("h1");
    end.u32(h1).u32(0).bytes("end", 3);
    sendAll(host, wire::frame(wire::Frame::Welcome, welcome.data()) +
                      wire::frame(wire::Frame::HelloAck, hostPlayers.data()));
    auto member = joining.get();
    ASSERT_TRUE(member);

    std::string grants;
    for (uint32_t i = 1; i <= 300000; ++i) {
        wire::Writer w;
        w.u32(5u << 20 | i).u32(3 + i % 4000);
        grants += wire::frame(wire::Frame::PlayerGranted, w.data());
    }
    grants += wire::frame(wire::Frame::Message, end.data());
    const long before = peakKiB();
    sendAll(host, grants);
    bool ended = false;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!ended && Clock::now() < deadline) {
        while (auto e = member->poll()) ended |= e->kind == SessionEvent::Kind::Message && e->data == "end";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(ended);
    // All 300,000 kept take about 5 MiB; the 100,000 a host may have given, 1.
    EXPECT_LT(peakKiB() - before, 3 * 1024);
    closeSocket(host, false);
    closeSocket(listener, false);
}

// Busy loops on every core, two or three per core, while it lives.
class BusyMachine {
public:
    BusyMachine() {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores * 5 / 2; ++i) {
            loops_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~BusyMachine() {
        stop_ = true;
        for (auto& t : loops_) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> loops_;
};

class IdsAnnouncedAhead : public ::testing::TestWithParam<bool> {};

// A member tells another, ahead of time, that the ids the host issues next
// are its own, and neither it nor one more member can be reached; a machine
// that joins after gets one of those ids from the host. Its connects to the
// two wait in vain, and must not keep it silent past the host's patience.
TEST_P(IdsAnnouncedAhead, CostTheNewcomerNoMessage) {
    std::unique_ptr<BusyMachine> load;
    if (GetParam()) load = std::make_unique<BusyMachine>();
    const int test = GetParam() ? 4 : 3;
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const SessionSettings hostSettings = trustSettings(test, 1);
        auto host = Session::host("Ahead", hostSettings);
        ASSERT_TRUE(host);
        ASSERT_NE(host->createPlayer("h1"), 0u);
        auto member = joinAs(test, 2, hostSettings, "Ahead");
        ASSERT_TRUE(member);
        ASSERT_NE(member->createPlayer("m1"), 0u);
        Hostile claimer(hostSettings, "preclaimfar", kTimeoutMs);
        ASSERT_TRUE(claimer.reached());
        auto newcomer = joinAs(test, 3, hostSettings, "Ahead");
        ASSERT_TRUE(newcomer);
        const uint32_t n1 = newcomer->createPlayer("n1");
        ASSERT_NE(n1, 0u);
        EXPECT_FALSE(newcomer->isHost());
        Heard atHost{host.get(), n1};
        Heard atMember{member.get(), n1};
        sendNumbered(*newcomer, n1, {&atHost, &atMember});
        EXPECT_EQ(atHost.numbers, upTo(kMessages)) << "host";
        EXPECT_EQ(atMember.numbers, upTo(kMessages)) << "member";
        EXPECT_EQ(claimer.finish().at("victims"), "1");
        if (HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(Session, IdsAnnouncedAhead, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "OnABusyMachine" : "OnAnIdleMachine"); });

}  // namespace
