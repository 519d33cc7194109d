// Who stays in a game when one machine will not play along: a member that
// stays linked and heard but never follows a new host, and a newcomer that
// cannot greet a member (a stranger crowds the member's connections with
// greetings that never prove themselves, or the member's listener is gone,
// so that nobody could link with it), or that links with no one at all.
// The hostile machines are tests/e2e/peers/session_hostile.py.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hostlayer/net/session.h"
#include "tests/hostlayer/session_game_machine.h"
#include "tests/hostlayer/session_hostile_peer.h"
#include "tests/hostlayer/session_test_support.h"
#include "tests/support/process_runner.h"

using namespace host::net;
using namespace session_test;
using Clock = std::chrono::steady_clock;
using Kind = SessionEvent::Kind;

namespace {

constexpr int kTimeoutMs = 2000;
// Generous: the suite may run under an emulator on two busy cores.
constexpr int kWaitMs = 10 * kTimeoutMs;

SessionSettings membershipSettings(int test, int machine) {
    return settingsFor(test, machine, 127, 3, kTimeoutMs);
}

using Machine = GameMachine;

// Waits until `done` holds, draining every machine's events meanwhile.
template <typename Done>
bool waitUntil(const std::vector<Machine*>& machines, Done done) {
    return session_test::waitUntil(machines, kWaitMs, done);
}

// Machine `machine` of the test, joined to the game hosted with `host`, with a player.
void joinWithPlayer(Machine& m, int test, int machine, const SessionSettings& host) {
    const SessionSettings settings = membershipSettings(test, machine);
    auto found = findSessionNamed(settings, {host.localAddress}, "Members", kWaitMs);
    ASSERT_TRUE(found);
    m.session = Session::join(*found, settings);
    ASSERT_TRUE(m.session);
    m.player = m.session->createPlayer("p" + std::to_string(machine));
    ASSERT_NE(m.player, 0u);
}

void hostWithPlayer(Machine& m, const SessionSettings& settings) {
    m.session = Session::host("Members", settings);
    ASSERT_TRUE(m.session);
    m.player = m.session->createPlayer("p1");
    ASSERT_NE(m.player, 0u);
}

// Machine 3 keeps its links alive, answers greetings and reads all, but when
// the host leaves it follows no one: the heir (machine 2) drops it for
// everyone once its check is over, and plays on as the one host with the
// member that followed it (machine 4).
TEST(Session, AMemberThatNeverFollowsIsDroppedAndTheGameGoesOn) {
    const int test = 0;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    Machine host, heir, member;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(heir, test, 2, hostSettings);
    Hostile idler(hostSettings, "nofollow", kTimeoutMs);
    ASSERT_TRUE(idler.reached());
    joinWithPlayer(member, test, 4, hostSettings);
    std::vector<Machine*> all{&host, &heir, &member};
    ASSERT_TRUE(waitUntil(all, [&] {
        for (Machine* m : all) {
            if (m->session->players().size() != 4) return false;
        }
        return true;
    }));
    uint32_t idlers = 0;
    for (const SessionPlayer& p : heir.session->players()) {
        if (p.id != host.player && p.id != heir.player && p.id != member.player) idlers = p.id;
    }
    ASSERT_NE(idlers, 0u);
    ASSERT_TRUE(member.knows(idlers));

    host.session.reset();
    all = {&heir, &member};
    // Its check takes two time-outs; then the idler's player is gone
    // everywhere, unless the game ended.
    ASSERT_TRUE(waitUntil(all, [&] {
        const bool ended = heir.saw(Kind::SessionLost) || member.saw(Kind::SessionLost);
        return ended || (heir.saw(Kind::HostMigrated) && !heir.knows(idlers) && !member.knows(idlers));
    }));
    EXPECT_FALSE(heir.saw(Kind::SessionLost));
    EXPECT_FALSE(member.saw(Kind::SessionLost));
    EXPECT_TRUE(heir.session->isHost());
    EXPECT_FALSE(member.session->isHost());
    EXPECT_EQ(heir.count(Kind::HostMigrated), 1);
    EXPECT_EQ(member.count(Kind::HostMigrated), 0);

    // Past another time-out the two still play together.
    std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutMs));
    ASSERT_TRUE(heir.session->send(heir.player, 0, "to all after", true));
    ASSERT_TRUE(member.session->send(member.player, heir.player, "to the heir after", true));
    EXPECT_TRUE(waitUntil(all, [&] {
        return member.saw(Kind::Message, heir.player, "to all after") &&
               heir.saw(Kind::Message, member.player, "to the heir after");
    }));
    EXPECT_FALSE(heir.saw(Kind::SessionLost));
    EXPECT_FALSE(member.saw(Kind::SessionLost));
    EXPECT_EQ(idler.finish()["dropped"], "1") << "the idler was not told that it left";
}

// A newcomer gets the number of a machine that left (2), below that of the
// member already in (3), so the member is the one to redial it; but the
// newcomer greets no one and its listener takes the member's redial without
// a word, while it keeps its link to the host alive. It joined later, so it
// is the one that leaves: a newcomer that never links cannot have the
// established members dropped one by one.
TEST(Session, ANewcomerThatNeverLinksLeavesThoughItsNumberIsLower) {
    const int test = 5;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    Machine host, member, earlier;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(earlier, test, 4, hostSettings);
    joinWithPlayer(member, test, 3, hostSettings);
    const uint32_t gone = earlier.player;
    earlier.session.reset();
    std::vector<Machine*> all{&host, &member};
    ASSERT_TRUE(waitUntil(all, [&] { return !host.knows(gone) && !member.knows(gone); }));

    Hostile mute(hostSettings, "mute", kTimeoutMs);
    ASSERT_TRUE(mute.reached());
    const uint32_t mutes = static_cast<uint32_t>(std::stoul(mute.said()));
    // The host drops one of the two once the member reports their link lost.
    ASSERT_TRUE(waitUntil(all, [&] {
        return host.saw(Kind::PlayerDestroyed, mutes) || member.saw(Kind::SessionLost);
    }));
    EXPECT_FALSE(member.saw(Kind::SessionLost)) << "the established member was dropped";
    EXPECT_TRUE(host.saw(Kind::PlayerCreated, mutes));
    EXPECT_TRUE(host.knows(member.player));
    EXPECT_TRUE(member.knows(host.player));

    // Past another time-out the two still play together.
    std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutMs));
    ASSERT_TRUE(host.session->send(host.player, 0, "to all after", true));
    ASSERT_TRUE(member.session->send(member.player, host.player, "to the host after", true));
    EXPECT_TRUE(waitUntil(all, [&] {
        return member.saw(Kind::Message, host.player, "to all after") &&
               host.saw(Kind::Message, member.player, "to the host after");
    }));
    EXPECT_FALSE(host.saw(Kind::SessionLost));
    EXPECT_FALSE(member.saw(Kind::SessionLost));
    EXPECT_TRUE(host.session->isHost());
    EXPECT_FALSE(member.session->isHost());
    auto seen = mute.finish();
    EXPECT_EQ(seen["number"], "2");
    EXPECT_NE(seen["dialed"], "0") << "nobody dialed the newcomer's listener";
    EXPECT_EQ(seen["dropped"], "1") << "the newcomer was not told that it left";
}

// Once the lingerer (attack lingers) and its player `lingers` are known to
// the host and the member, it breaks a rule and the host drops it.
void dropLingerer(const Hostile& lingerer, Machine& host, Machine& member, uint32_t& lingers) {
    ASSERT_TRUE(lingerer.reached());
    lingers = static_cast<uint32_t>(std::stoul(lingerer.said()));
    const std::vector<Machine*> both{&host, &member};
    ASSERT_TRUE(waitUntil(both, [&] { return member.knows(lingers) && host.knows(lingers); }));
    lingerer.tell(".break");
    ASSERT_TRUE(waitUntil(both, [&] { return !host.knows(lingers); }));
}

// The host drops machine 3 for a broken rule, but it keeps its link with
// the member (machine 2) alive and beating, as a machine that has not heard
// of its end yet would. The member reads that link to its end before it
// takes the host's word that follows; a newcomer that gets number 3 while
// that goes on must link with the member all the same.
TEST(Session, ANewcomerLinksWhileADroppedMachineKeepsItsLinksAlive) {
    const int test = 6;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    Machine host, member, newcomer;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(member, test, 2, hostSettings);
    Hostile lingerer(hostSettings, "lingers", kTimeoutMs);
    uint32_t lingers = 0;
    dropLingerer(lingerer, host, member, lingers);
    std::vector<Machine*> all{&host, &member};

    joinWithPlayer(newcomer, test, 4, hostSettings);
    ASSERT_TRUE(newcomer.session->send(newcomer.player, 0, "hi", true));
    all = {&host, &member, &newcomer};
    EXPECT_TRUE(waitUntil(all, [&] {
        return member.saw(Kind::Message, newcomer.player, "hi") || newcomer.saw(Kind::SessionLost);
    }));
    EXPECT_FALSE(newcomer.saw(Kind::SessionLost)) << "the newcomer was made to leave";
    EXPECT_TRUE(member.saw(Kind::Message, newcomer.player, "hi"));

    // Past another time-out the three still play together.
    std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutMs));
    ASSERT_TRUE(member.session->send(member.player, newcomer.player, "to the newcomer", true));
    EXPECT_TRUE(waitUntil(all, [&] { return newcomer.saw(Kind::Message, member.player, "to the newcomer"); }));
    for (Machine* m : all) EXPECT_FALSE(m->saw(Kind::SessionLost));
    EXPECT_FALSE(member.knows(lingers));
}

// As above, the member reads the dropped machine's link to its end before
// it takes the host's word that follows. Meanwhile the host sends its last
// messages and leaves, its connection closed: they reach the member all the
// same, whole and in order, before word of the host's departure.
TEST(Session, AHostsLastMessagesWaitWhileADroppedMachinesLinkIsReadOut) {
    const int test = 7;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    Machine host, member;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(member, test, 2, hostSettings);
    Hostile lingerer(hostSettings, "lingers", kTimeoutMs);
    uint32_t lingers = 0;
    dropLingerer(lingerer, host, member, lingers);
    std::vector<Machine*> all{&host, &member};

    constexpr int kLast = 100;
    for (int i = 0; i < kLast; ++i) ASSERT_TRUE(host.session->send(host.player, 0, std::to_string(i), true));
    const uint32_t hosts = host.player;
    host.session.reset();
    all = {&member};
    ASSERT_TRUE(waitUntil(all, [&] { return member.saw(Kind::PlayerDestroyed, hosts) || member.saw(Kind::SessionLost); }));
    std::vector<int> got;
    for (const SessionEvent& e : member.seen) {
        if (e.kind == Kind::PlayerDestroyed && e.player == hosts) break;
        if (e.kind == Kind::Message && e.player == hosts) got.push_back(std::stoi(e.data));
    }
    std::vector<int> expected;
    for (int i = 0; i < kLast; ++i) expected.push_back(i);
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(member.saw(Kind::SessionLost));
    EXPECT_TRUE(member.session->isHost());
}

// A member (the liar) tells machine 2, falsely, that it follows it as host:
// machine 2 reads the host's connection on for a while as for the host's
// end. Later machine 2's program lags while the host sends more than waits
// for a program, and leaves; machine 3 follows machine 2, which must read
// the host's connection to its end again and get every last message before
// word of the host's departure.
TEST(Session, AFalseFollowDoesNotUseUpTheReadingOfTheHostsEnd) {
    const int test = 8;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    Machine host, heir, member;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(heir, test, 2, hostSettings);
    joinWithPlayer(member, test, 3, hostSettings);
    Hostile liar(hostSettings, "falsefollow", kTimeoutMs);
    ASSERT_TRUE(liar.reached());
    const uint32_t liars = static_cast<uint32_t>(std::stoul(liar.said()));
    std::vector<Machine*> all{&host, &heir, &member};
    ASSERT_TRUE(waitUntil(all, [&] {
        return heir.knows(liars) && member.knows(liars) && heir.knows(member.player) && member.knows(heir.player);
    }));
    liar.tell(".break");
    // What the false word set off is over within four time-outs.
    session_test::waitUntil(all, 5 * kTimeoutMs, [] { return false; });

    // The heir's program reads nothing from here on.
    constexpr int kLast = 300;
    std::string data(32 * 1024, 'h');
    for (int i = 0; i < kLast; ++i) {
        std::memcpy(data.data(), &i, sizeof i);
        ASSERT_TRUE(host.session->send(host.player, 0, data, true));
    }
    const uint32_t hosts = host.player;
    std::thread leaving([&] { host.session.reset(); });
    session_test::waitUntil({&member}, 6 * kTimeoutMs, [&] { return member.saw(Kind::PlayerDestroyed, hosts); });
    leaving.join();
    all = {&heir, &member};
    ASSERT_TRUE(waitUntil(all, [&] { return heir.saw(Kind::PlayerDestroyed, hosts) || heir.saw(Kind::SessionLost); }));
    std::vector<int> got;
    for (const SessionEvent& e : heir.seen) {
        if (e.kind == Kind::PlayerDestroyed && e.player == hosts) break;
        int n;
        if (e.kind == Kind::Message && e.player == hosts && e.data.size() == data.size()) {
            std::memcpy(&n, e.data.data(), sizeof n);
            got.push_back(n);
        }
    }
    std::vector<int> expected;
    for (int i = 0; i < kLast; ++i) expected.push_back(i);
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(heir.saw(Kind::SessionLost));
    EXPECT_TRUE(heir.session->isHost());
}

struct Unreached {
    const char* name;
    int test;
    bool crowded;         // a stranger keeps the member's room for greetings full
    bool listenerGone;    // the member's listener is gone while the newcomer joins
    bool listenerBack;    // and is back once the newcomer is in
    // The newcomer gets the number of a machine that left, below the
    // member's: the member is the one to redial.
    bool lowerNumber;
    // The outcome: the member, whose listener nobody can reach, leaves for
    // everyone, or the newcomer links with it.
    bool memberLeaves;
};

void PrintTo(const Unreached& u, std::ostream* os) {
    *os << u.name;
}

class NewcomerCannotGreetAMember : public ::testing::TestWithParam<Unreached> {};

// The newcomer (on address 3) and the member (on address 2) end up linked,
// with each other's players and every message, or the member whose listener
// is gone leaves for everyone and is told, while the newcomer stays: they
// never go on missing each other unseen, and a machine that takes no
// connections does not keep newcomers out.
TEST_P(NewcomerCannotGreetAMember, TheyLinkOrOneLeavesForEveryone) {
    const Unreached& u = GetParam();
    const SessionSettings hostSettings = membershipSettings(u.test, 1);
    const uint32_t memberIp = membershipSettings(u.test, 2).localAddress;
    Machine host, member, newcomer, earlier;
    hostWithPlayer(host, hostSettings);
    if (u.lowerNumber) joinWithPlayer(earlier, u.test, 4, hostSettings);
    joinWithPlayer(member, u.test, 2, hostSettings);
    if (u.lowerNumber) {
        const uint32_t gone = earlier.player;
        earlier.session.reset();
        ASSERT_TRUE(waitUntil({&host, &member}, [&] { return !host.knows(gone) && !member.knows(gone); }));
    }

    std::unique_ptr<Hostile> stranger;
    if (u.crowded) {
        // 32 greetings from eight addresses, each with a secret no stranger
        // can know; it needs only the session's instance id and the port.
        int port = 0;
        ASSERT_GE(listenerOn(memberIp, port), 0);
        stranger = std::make_unique<Hostile>(hostSettings, "claims", kTimeoutMs,
                                             std::vector<std::string>{dotted(memberIp), std::to_string(port)});
        ASSERT_TRUE(stranger->reached());
    }
    std::unique_ptr<ClosedListener> listener;
    if (u.listenerGone) listener = std::make_unique<ClosedListener>(memberIp, kWaitMs);

    joinWithPlayer(newcomer, u.test, 3, hostSettings);
    ASSERT_TRUE(newcomer.session->send(newcomer.player, 0, "early", true));
    if (u.listenerBack) listener->reopen();

    std::vector<Machine*> all{&host, &member, &newcomer};
    if (u.memberLeaves) {
        ASSERT_TRUE(waitUntil(all, [&] {
            return member.saw(Kind::SessionLost) && !host.knows(member.player) && !newcomer.knows(member.player);
        }));
        EXPECT_TRUE(host.saw(Kind::PlayerDestroyed, member.player));
        // The game goes on between those that stay.
        ASSERT_TRUE(host.session->send(host.player, 0, "from the host", true));
        ASSERT_TRUE(newcomer.session->send(newcomer.player, host.player, "to the host", true));
        EXPECT_TRUE(waitUntil(all, [&] {
            return newcomer.saw(Kind::Message, host.player, "from the host") &&
                   host.saw(Kind::Message, newcomer.player, "to the host") &&
                   host.saw(Kind::Message, newcomer.player, "early");
        }));
        EXPECT_TRUE(newcomer.knows(host.player));
        EXPECT_TRUE(host.knows(newcomer.player));
    } else {
        // What the newcomer said before the two were linked comes too.
        ASSERT_TRUE(waitUntil(all, [&] {
            return newcomer.knows(member.player) && member.knows(newcomer.player) &&
                   member.saw(Kind::Message, newcomer.player, "early");
        }));
        ASSERT_TRUE(member.session->send(member.player, 0, "from the member", true));
        ASSERT_TRUE(newcomer.session->send(newcomer.player, member.player, "to the member", true));
        EXPECT_TRUE(waitUntil(all, [&] {
            return newcomer.saw(Kind::Message, member.player, "from the member") &&
                   member.saw(Kind::Message, newcomer.player, "to the member") &&
                   host.saw(Kind::Message, member.player, "from the member");
        }));
        EXPECT_FALSE(member.saw(Kind::SessionLost));
        EXPECT_TRUE(member.knows(host.player));
    }
    EXPECT_FALSE(host.saw(Kind::SessionLost));
    EXPECT_FALSE(newcomer.saw(Kind::SessionLost));
    if (stranger) {
        EXPECT_GE(std::stoi(stranger->finish()["claimed"]), 32);
    }
}

const Unreached kUnreached[] = {
    {"CrowdedByGreetingsThatNeverProveThemselves", 1, true, false, false, false, false},
    {"ListenerBackOnceTheNewcomerIsIn", 2, false, true, true, false, false},
    {"ListenerNeverBack", 3, false, true, false, false, true},
    {"ListenerGoneAndTheNewcomerHasALowerNumber", 4, false, true, false, true, false},
};

INSTANTIATE_TEST_SUITE_P(Session, NewcomerCannotGreetAMember, ::testing::ValuesIn(kUnreached),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
