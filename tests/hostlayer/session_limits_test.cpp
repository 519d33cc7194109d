// A host attacked by a machine that keeps to the frame format but not to the
// manners of a member (tests/e2e/peers/session_hostile.py), while a
// well-behaved member's numbered messages must all arrive in order, a
// newcomer must get in and be heard by the member, and the host must still
// make players.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <sstream>
#include <thread>

#include "hostlayer/net/session.h"
#include "tests/hostlayer/session_test_support.h"
#include "tests/support/process_runner.h"

using namespace host::net;
using namespace session_test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTimeoutMs = 2000;

SessionSettings limitSettings(int test, int machine) {
    return settingsFor(test, machine, 151, 7, kTimeoutMs);
}

std::vector<int> numbers(const std::string& list) {
    std::vector<int> found;
    std::istringstream parts(list);
    for (std::string part; std::getline(parts, part, ',');) found.push_back(std::stoi(part));
    return found;
}

struct Attack {
    const char* name;
    int test;
    // What the attacker's report, and the host's growth in KiB while it ran, must show.
    void (*check)(const std::map<std::string, std::string>& seen, long grownKiB);
    // How often the newcomer may try to join; 0: as long as the attack lasts.
    int joinTries = 0;
};

// Whether the host held back (it stopped reading them) or dropped some of the
// members that flooded `total` messages each.
bool pushedBackOrDropped(const std::map<std::string, std::string>& seen, int total) {
    const std::vector<int> pushed = numbers(seen.at("pushed"));
    return std::stoi(seen.at("closed")) > 0 ||
           std::any_of(pushed.begin(), pushed.end(), [&](int p) { return p < total; });
}

void floodersHeldBack(const std::map<std::string, std::string>& seen, long grownKiB) {
    // What the other submitted waits for each flooder, which reads nothing:
    // the host stops taking more, or drops the flooder it waits for.
    EXPECT_TRUE(pushedBackOrDropped(seen, 80)) << "pushed " << seen.at("pushed") << " MiB each";
    EXPECT_LT(grownKiB, 448 * 1024);
}

void squattersClosed(const std::map<std::string, std::string>& seen, long) {
    EXPECT_EQ(seen.at("held"), "0");
}

void churnNeverRefused(const std::map<std::string, std::string>& seen, long) {
    EXPECT_EQ(seen.at("refused"), "0");
    EXPECT_GT(std::stoi(seen.at("joins")), 4095);
}

void hoardBoundedAndReused(const std::map<std::string, std::string>& seen, long) {
    const std::vector<int> granted = numbers(seen.at("granted"));
    ASSERT_EQ(granted.size(), 3u);
    // The first round was refused part of what it asked; the later rounds got
    // back the ids the first one left unused, and no more.
    EXPECT_LT(granted[0], std::stoi(seen.at("asked")));
    EXPECT_GT(granted[0], 0);
    EXPECT_EQ(std::stoi(seen.at("fresh")), granted[0]);
}

void crowdHeldTogether(const std::map<std::string, std::string>& seen, long grownKiB) {
    // Each within what the host keeps for one member, together they would
    // make it keep far more than it keeps for all.
    EXPECT_TRUE(pushedBackOrDropped(seen, 256)) << "pushed " << seen.at("pushed");
    // What waits for members (192 MiB) and what connections hold (128 MiB),
    // not the 3.75 GiB the crowd's messages would make.
    EXPECT_LT(grownKiB, 448 * 1024);
}

void strangerReopened(const std::map<std::string, std::string>& seen, long) {
    EXPECT_GT(std::stoi(seen.at("reopened")), 0);
    // A machine from another address that is slow to greet is not pushed out.
    EXPECT_EQ(seen.at("slow_joined"), "1");
}

void forgeriesRefused(const std::map<std::string, std::string>& seen, long) {
    EXPECT_EQ(seen.at("forged_closed"), "1");
    EXPECT_GT(std::stoi(seen.at("held")), 0);
    EXPECT_LE(std::stoi(seen.at("held")), 256);
}

void churnPacedAndIdsReused(const std::map<std::string, std::string>& seen, long) {
    // Created and destroyed 300 times in a hurry: the host grants a bounded
    // number within one time-out, and grants the freed ids again later.
    EXPECT_GT(std::stoi(seen.at("first")), 0);
    EXPECT_LE(std::stoi(seen.at("first")), 128);
    EXPECT_GT(std::stoi(seen.at("reused")), 0);
}

void churnersLeft(const std::map<std::string, std::string>& seen, long) {
    // Each churned until the host refused it: the newcomer gets the number of
    // one of them while their players still rest. The host lets a machine
    // churn 64 players within a time-out; on a slow machine the churn spans
    // more than one, and so may make more.
    const std::vector<int> made = numbers(seen.at("made"));
    const std::vector<int> spans = numbers(seen.at("spans"));
    ASSERT_EQ(made.size(), 16u);
    ASSERT_EQ(spans.size(), 16u);
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_GT(made[i], 0);
        EXPECT_LE(made[i], 64 * (spans[i] + 2)) << "over " << spans[i] << " whole time-outs";
    }
}

void claimerClosed(const std::map<std::string, std::string>& seen, long) {
    EXPECT_EQ(seen.at("preclaim_closed"), "1");
}

void PrintTo(const Attack& attack, std::ostream* os) {
    *os << attack.name;
}

class SessionUnderAttack : public ::testing::TestWithParam<Attack> {};

TEST_P(SessionUnderAttack, MemberKeepsTalkingAndNewcomerGetsIn) {
    const Attack& attack = GetParam();
    const SessionSettings hostSettings = limitSettings(attack.test, 1);
    auto host = Session::host("Besieged", hostSettings);
    ASSERT_TRUE(host);
    const uint32_t h1 = host->createPlayer("h1");
    ASSERT_NE(h1, 0u);
    auto found = findSessionNamed(limitSettings(attack.test, 2), {hostSettings.localAddress}, "Besieged", 2000);
    ASSERT_TRUE(found);
    auto member = Session::join(*found, limitSettings(attack.test, 2));
    ASSERT_TRUE(member);
    const uint32_t m1 = member->createPlayer("m1");
    ASSERT_NE(m1, 0u);

    const std::string ready = makeTempDir() + "/ready";
    const long peakBefore = peakKiB();
    auto attacker = startPeer("session_hostile.py", hostSettings,
        {attack.name, ready, std::to_string(kTimeoutMs)}, 120000);

    int sent = 0;
    std::vector<int> got;  // the member's numbers, in the order the host's program saw them
    auto drain = [&] {
        while (auto e = host->poll()) {
            if (e->kind == SessionEvent::Kind::Message && e->player == m1) got.push_back(std::stoi(e->data));
        }
    };
    std::unique_ptr<Session> newcomer;
    uint32_t n1 = 0;
    bool memberHeardNewcomer = false;
    auto drainMember = [&] {
        while (auto e = member->poll()) {
            memberHeardNewcomer |= e->kind == SessionEvent::Kind::Message && n1 && e->player == n1 && e->data == "hi";
        }
    };
    int tries = 0;
    auto admitNewcomer = [&] {
        if (newcomer || (attack.joinTries && tries >= attack.joinTries)) return;
        ++tries;
        // A real machine joins while the attack is in place, or once it is
        // done but before the attacker leaves (churn, hoard).
        auto there = findSessionNamed(limitSettings(attack.test, 3), {hostSettings.localAddress}, "Besieged", 2000);
        if (there) newcomer = Session::join(*there, limitSettings(attack.test, 3));
        if (newcomer) {
            n1 = newcomer->createPlayer("n1");
            if (n1) newcomer->send(n1, 0, "hi", true);
            std::ofstream(ready + ".joined").put('\n');
        }
    };
    while (attacker.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
        ASSERT_TRUE(member->send(m1, h1, std::to_string(sent), sent % 2));
        ++sent;
        drain();
        if (exists(ready)) admitNewcomer();
        drainMember();
    }
    const ProcessResult attacked = attacker.get();
    ASSERT_EQ(attacked.exitCode, 0) << attacked.err;
    attack.check(results(attacked.out), peakKiB() - peakBefore);
    EXPECT_TRUE(newcomer) << "no machine could join while the attack was on";
    EXPECT_NE(n1, 0u);

    ASSERT_TRUE(member->send(m1, h1, std::to_string(sent), true));
    ++sent;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while ((static_cast<int>(got.size()) < sent || (n1 && !memberHeardNewcomer)) && Clock::now() < deadline) {
        drain();
        drainMember();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::vector<int> expected;
    for (int i = 0; i < sent; ++i) expected.push_back(i);
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(memberHeardNewcomer) << "the member never heard the newcomer's player";
    EXPECT_TRUE(host->isHost());
    const auto players = host->players();
    EXPECT_TRUE(std::any_of(players.begin(), players.end(), [&](const SessionPlayer& p) { return p.id == m1; }));
    EXPECT_NE(host->createPlayer("h2"), 0u);
}

const Attack kAttacks[] = {
    {"flood", 0, floodersHeldBack},
    {"squat", 1, squattersClosed},
    {"churn", 2, churnNeverRefused},
    {"hoard", 3, hoardBoundedAndReused},
    {"crowd", 5, crowdHeldTogether},
    // While every place is held: the newcomer must get in at once.
    {"reopen", 6, strangerReopened, 3},
    {"forge", 7, forgeriesRefused},
    {"recycle", 8, churnPacedAndIdsReused},
    {"preclaim", 9, claimerClosed},
    {"leftchurn", 10, churnersLeft},
};

INSTANTIATE_TEST_SUITE_P(Session, SessionUnderAttack, ::testing::ValuesIn(kAttacks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A member whose program hangs with its connection open is dropped by the
// host within the time-out: its player leaves, and the host goes on as host
// with nobody else in the session.
TEST(Session, HostDropsASilentMemberAndStaysHost) {
    const SessionSettings hostSettings = limitSettings(4, 1);
    auto host = Session::host("Quiet", hostSettings);
    ASSERT_TRUE(host);
    ASSERT_NE(host->createPlayer("h1"), 0u);
    const std::string ready = makeTempDir() + "/ready";
    auto attacker = startPeer("session_hostile.py", hostSettings, {"silent", ready, std::to_string(kTimeoutMs)}, 60000);
    const auto setUp = Clock::now() + std::chrono::seconds(20);
    while (!exists(ready) && Clock::now() < setUp) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(exists(ready));
    std::ifstream idFile(ready);
    uint32_t quiet = 0;
    idFile >> quiet;
    ASSERT_NE(quiet, 0u);

    // Heard last when it announced its player: gone a time-out later, give or
    // take a heartbeat and a margin for a loaded machine.
    bool left = false, lost = false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs + 1500);
    while (!left && Clock::now() < deadline) {
        while (auto e = host->poll()) {
            left |= e->kind == SessionEvent::Kind::PlayerDestroyed && e->player == quiet;
            lost |= e->kind == SessionEvent::Kind::SessionLost;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(left);
    EXPECT_FALSE(lost);
    EXPECT_TRUE(host->isHost());
    EXPECT_NE(host->createPlayer("h2"), 0u);
    auto found = findSessionNamed(limitSettings(4, 3), {hostSettings.localAddress}, "Quiet", 2000);
    ASSERT_TRUE(found);
    auto newcomer = Session::join(*found, limitSettings(4, 3));
    ASSERT_TRUE(newcomer);
    EXPECT_NE(newcomer->createPlayer("n1"), 0u);
    while (auto e = host->poll()) EXPECT_NE(e->kind, SessionEvent::Kind::SessionLost);
    std::ofstream(ready + ".joined").put('\n');
    EXPECT_EQ(attacker.get().exitCode, 0);
}

}  // namespace
