// Machines come and go one after another beside a member that stays, so that
// the host gives a newcomer the number of a machine that left once everyone
// has acknowledged that departure. Every machine delivers items by their
// origin's number and count: a newcomer whose number served before, and whose
// count starts again from 1, must be heard all the same, by the host and the
// member, and after a hand-over too.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "hostlayer/net/session.h"
#include "tests/hostlayer/session_game_machine.h"
#include "tests/hostlayer/session_test_support.h"

using namespace host::net;
using namespace session_test;
using Kind = SessionEvent::Kind;

namespace {

constexpr int kTimeoutMs = 2000;
constexpr int kWaitMs = 15 * kTimeoutMs;
constexpr int kMessages = 50;

SessionSettings reusedSettings(int machine) {
    return settingsFor(0, machine, 173, 5, kTimeoutMs);
}

// The numbered messages of round `round` that `at` delivered from `from`, in
// order. Player ids serve again too: the round tells the players apart.
std::vector<int> numbersFrom(const GameMachine& at, uint32_t from, int round) {
    const std::string mark = std::to_string(round) + ":";
    std::vector<int> got;
    for (const SessionEvent& e : at.seen) {
        if (e.kind == Kind::Message && e.player == from && e.data.rfind(mark, 0) == 0)
            got.push_back(std::stoi(e.data.substr(mark.size())));
    }
    return got;
}

std::vector<int> upTo(int n) {
    std::vector<int> all;
    for (int i = 0; i < n; ++i) all.push_back(i);
    return all;
}

void joinWithPlayer(GameMachine& m, int machine, const std::string& player) {
    auto found = findSessionNamed(reusedSettings(machine), {reusedSettings(1).localAddress}, "Reused", kWaitMs);
    ASSERT_TRUE(found);
    m.session = Session::join(*found, reusedSettings(machine));
    ASSERT_TRUE(m.session);
    m.player = m.session->createPlayer(player);
    ASSERT_NE(m.player, 0u);
}

TEST(Session, NewcomersOnNumbersThatServedBeforeAreHeard) {
    GameMachine host, member;
    host.session = Session::host("Reused", reusedSettings(1));
    ASSERT_TRUE(host.session);
    host.player = host.session->createPlayer("h");
    ASSERT_NE(host.player, 0u);
    ASSERT_NO_FATAL_FAILURE(joinWithPlayer(member, 2, "m"));

    GameMachine last;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        GameMachine comer;
        // Each from an address of its own: the number, not the address, is what serves again.
        ASSERT_NO_FATAL_FAILURE(joinWithPlayer(comer, 3 + round, "c" + std::to_string(round)));
        for (int i = 0; i < kMessages; ++i) ASSERT_TRUE(comer.session->send(comer.player, 0, std::to_string(round) + ":" + std::to_string(i), true));
        const std::vector<GameMachine*> all{&host, &member, &comer};
        ASSERT_TRUE(waitUntil(all, kWaitMs, [&] {
            return numbersFrom(host, comer.player, round).size() >= kMessages &&
                   numbersFrom(member, comer.player, round).size() >= kMessages;
        })) << "the host got " << numbersFrom(host, comer.player, round).size() << ", the member "
            << numbersFrom(member, comer.player, round).size();
        EXPECT_EQ(numbersFrom(host, comer.player, round), upTo(kMessages));
        EXPECT_EQ(numbersFrom(member, comer.player, round), upTo(kMessages));
        if (round == 3) {
            last = std::move(comer);
            break;
        }
        const uint32_t gone = comer.player;
        comer.session.reset();
        ASSERT_TRUE(waitUntil({&host, &member}, kWaitMs, [&] { return !host.knows(gone) && !member.knows(gone); }));
        // A few heartbeats: everyone acknowledges the departure, and its number is free again.
        waitUntil({&host, &member}, kTimeoutMs / 2, [] { return false; });
    }

    // After a hand-over the member, now host, still hears the last newcomer.
    host.session.reset();
    const std::vector<GameMachine*> stay{&member, &last};
    ASSERT_TRUE(waitUntil(stay, kWaitMs, [&] { return member.saw(Kind::HostMigrated); }));
    ASSERT_TRUE(last.session->send(last.player, 0, "after", true));
    ASSERT_TRUE(member.session->send(member.player, 0, "after too", true));
    EXPECT_TRUE(waitUntil(stay, kWaitMs, [&] {
        return member.saw(Kind::Message, last.player, "after") && last.saw(Kind::Message, member.player, "after too");
    }));
    for (GameMachine* m : stay) EXPECT_FALSE(m->saw(Kind::SessionLost));
    EXPECT_TRUE(member.session->isHost());
    EXPECT_FALSE(last.session->isHost());
}

}  // namespace
