// Members take the host's word only from the host: the machine that joined
// first (the host's successor) cannot submit the host's changes of the game,
// grant ids in its name, or dial another member and speak as its host; and a
// host that grants far more ids than a host may give cannot grow a member
// past what a host could have given. The hostile machines are
// tests/e2e/peers/session_hostile.py and net_liar_host.py.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <thread>

#include "hostlayer/net/session.h"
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

// The numbered messages of `from` that `at` delivers, reliable (odd) and
// unreliable (even) apart, each in the order it came.
struct Heard {
    Heard(Session* at, uint32_t from) : at(at), from(from) {}
    Session* at;
    uint32_t from;
    std::vector<int> reliable, unreliable;
    bool destroyed = false;  // a PlayerDestroyed of `gone` came

    void take(uint32_t gone = 0) {
        while (auto e = at->poll()) {
            if (e->kind == SessionEvent::Kind::Message && e->player == from) {
                const int n = std::stoi(e->data);
                (n % 2 ? reliable : unreliable).push_back(n);
            }
            destroyed |= e->kind == SessionEvent::Kind::PlayerDestroyed && gone && e->player == gone;
        }
    }
};

// The odd numbers below n.
std::vector<int> reliableUpTo(int n) {
    std::vector<int> all;
    for (int i = 1; i < n; i += 2) all.push_back(i);
    return all;
}

// Whether `got` holds distinct even numbers below n, in order: unreliable
// messages may be lost, but not come twice or out of their own order.
bool unreliableInOrder(const std::vector<int>& got, int n) {
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] % 2 || got[i] >= n || (i && got[i] <= got[i - 1])) return false;
    }
    return true;
}

// Sends kMessages numbered messages from `player` to everyone, odd ones
// reliable, a few at a time over a couple of heartbeats, and waits until
// every listener heard every reliable one.
void sendNumbered(Session& s, uint32_t player, std::vector<Heard*> listeners) {
    for (int i = 0; i < kMessages; ++i) {
        ASSERT_TRUE(s.send(player, 0, std::to_string(i), i % 2 == 1)) << "message " << i;
        if (i % 10 == 9) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (Heard* h : listeners) h->take();
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(15 * kTimeoutMs);
    for (bool all = false; !all && Clock::now() < deadline;) {
        all = true;
        for (Heard* h : listeners) {
            h->take();
            all &= h->reliable.size() >= kMessages / 2;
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
};

void PrintTo(const SuccessorAttack& attack, std::ostream* os) {
    *os << attack.name;
}

class SuccessorSpeaksForTheHost : public ::testing::TestWithParam<SuccessorAttack> {};

// The attacker is closed (or refused) for what it did, and the game goes on
// as if it had not tried: the member keeps the host's player and hears or is
// heard in full.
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
    for (Heard* h : listeners) {
        EXPECT_EQ(h->reliable, reliableUpTo(kMessages)) << (h == &atHost ? "host" : "member");
        EXPECT_TRUE(unreliableInOrder(h->unreliable, kMessages)) << (h == &atHost ? "host" : "member");
    }
    EXPECT_FALSE(atMember.destroyed) << "the member dropped the host's player";
    EXPECT_TRUE(host->isHost());
    EXPECT_FALSE(member->isHost());
    EXPECT_EQ(attacker.finish().at("refused"), "1");
}

const SuccessorAttack kSuccessorAttacks[] = {
    // Submits "the host left", while the member hears the host well.
    {"falseleave", 0, false},
    // Submits grants of the host's next ids to itself and announces them;
    // the host gives one to the newcomer.
    {"grantsquat", 1, true},
    // Dials the member and sends it Entries as its host would, with no Follow.
    {"asheir", 2, false},
};

INSTANTIATE_TEST_SUITE_P(Session, SuccessorSpeaksForTheHost, ::testing::ValuesIn(kSuccessorAttacks),
                         [](const auto& info) { return std::string(info.param.name); });

// A host that numbers 300,000 grants of ids to machines that never come, then
// a message: the member keeps no more than a host could have given.
TEST(Session, AMemberKeepsNoMoreGrantsThanAHostGives) {
    const int test = 5;
    SessionSettings settings = trustSettings(test, 2);
    // Long enough for a slow machine to take every grant in before anyone's patience ends.
    settings.peerTimeoutMs = 20000;
    const std::string ready = makeTempDir() + "/ready";
    auto liar = startPeer("net_liar_host.py", trustSettings(test, 1), {ready, "grants"}, 120000);
    ASSERT_TRUE(waitForFile(ready, 30000));
    auto found = findSessionNamed(settings, {trustSettings(test, 1).localAddress}, "Liar", 5000);
    ASSERT_TRUE(found);
    const long before = peakKiB();
    auto member = Session::join(*found, settings);
    ASSERT_TRUE(member);
    bool ended = false;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!ended && Clock::now() < deadline) {
        while (auto e = member->poll()) ended |= e->kind == SessionEvent::Kind::Message && e->data == "end";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(ended);
    // All 300,000 kept take about 5 MiB; the 100,000 a host may have given, 1.
    EXPECT_LT(peakKiB() - before, 3 * 1024);
    member.reset();
    const ProcessResult r = liar.get();
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
