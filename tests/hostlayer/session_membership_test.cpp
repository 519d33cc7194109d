// Who stays in a game when the host goes, and what reaches them: the host's
// last messages reach every member before its departure; a member that
// never follows the new host is dropped while the others get everything; a
// successor that never takes over (a program stopped, a machine that never
// answers a Follow) is passed over, and exactly one machine hosts; a false
// Follow does not move anyone; a successor crowded with Follows it cannot
// check still gathers the others; a member that leaves as its host is
// stopped (the heir among them) hands its last messages to the next host,
// and a successor that keeps it waiting cannot hold its leave for ever;
// those waiting on a machine that the new host takes over are sent back, not
// away; a member stopped with the host finds the others moved on and never
// hosts alone; a laggard hears the new host's own last messages in their
// place. The hostile machines are tests/e2e/peers/session_hostile.py.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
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
#include "tests/hostlayer/session_net_program.h"
#include "tests/hostlayer/session_test_support.h"
#include "tests/support/process_runner.h"

using namespace host::net;
using namespace session_test;
using Clock = std::chrono::steady_clock;
using Kind = SessionEvent::Kind;

namespace {

constexpr int kTimeoutMs = 2000;
// Generous: the suite may run under an emulator on two busy cores.
constexpr int kWaitMs = 20 * kTimeoutMs;

SessionSettings membershipSettings(int test, int machine) {
    return settingsFor(test, machine, 127, 3, kTimeoutMs);
}

using Machine = GameMachine;

// Waits until `done` holds, draining every machine's events meanwhile.
template <typename Done>
bool waitUntil(const std::vector<Machine*>& machines, Done done) {
    return session_test::waitUntil(machines, kWaitMs, done);
}

// Machine `machine` of the test, joined to the game `game` hosted with `host`, with a player.
void joinWithPlayer(Machine& m, int test, int machine, const SessionSettings& host, const char* game = "Members") {
    const SessionSettings settings = membershipSettings(test, machine);
    auto found = findSessionNamed(settings, {host.localAddress}, game, kWaitMs);
    ASSERT_TRUE(found);
    m.session = Session::join(*found, settings);
    ASSERT_TRUE(m.session);
    m.player = m.session->createPlayer("p" + std::to_string(machine));
    ASSERT_NE(m.player, 0u);
}

void hostWithPlayer(Machine& m, const SessionSettings& settings, const char* game = "Members") {
    m.session = Session::host(game, settings);
    ASSERT_TRUE(m.session);
    m.player = m.session->createPlayer("p1");
    ASSERT_NE(m.player, 0u);
}

// A message of `size` bytes that starts with its number.
std::string numbered(int i, size_t size) {
    std::string data(size, 'n');
    std::memcpy(data.data(), &i, sizeof i);
    return data;
}

// The host sends many small messages and leaves at once (StopNetGame):
// members that read all along get every one, in order, and then the host's
// departure; the lowest takes over.
TEST(Session, HostsLastMessagesReachEveryMemberBeforeItsDeparture) {
    const int test = 0;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    Machine host, heir, member;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(heir, test, 2, hostSettings);
    joinWithPlayer(member, test, 3, hostSettings);
    std::vector<Machine*> members{&heir, &member};
    ASSERT_TRUE(waitUntil(members, [&] { return heir.knows(member.player) && member.knows(heir.player); }));

    constexpr int kLast = 9000;
    constexpr size_t kSize = 13;
    for (int i = 0; i < kLast; ++i) ASSERT_TRUE(host.session->send(host.player, 0, numbered(i, kSize), true)) << i;
    const uint32_t hosts = host.player;
    std::thread leaving([&] { host.session.reset(); });
    const bool departed = waitUntil(members, [&] {
        return heir.saw(Kind::PlayerDestroyed, hosts) && member.saw(Kind::PlayerDestroyed, hosts);
    });
    leaving.join();
    ASSERT_TRUE(departed);
    for (Machine* m : members) {
        EXPECT_EQ(numbersFrom(*m, hosts, kSize, true), upTo(kLast)) << "machine with p" << m->player;
        EXPECT_FALSE(m->saw(Kind::SessionLost)) << "machine with p" << m->player;
    }
    EXPECT_TRUE(waitUntil(members, [&] { return heir.saw(Kind::HostMigrated); }));
    EXPECT_TRUE(heir.session->isHost());
    EXPECT_FALSE(member.session->isHost());
}

// Machine 3 plays by the rules, but when the host leaves it follows no one:
// the heir (machine 2) drops it for everyone once it has gathered the rest,
// and plays on as the one host with the member that followed it (machine 4).
// Both got every one of the old host's last messages, and the member every
// one of the new host's.
TEST(Session, AMemberThatNeverFollowsIsDroppedAndTheOthersGetEveryMessage) {
    const int test = 1;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    Machine host, heir, member;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(heir, test, 2, hostSettings);
    Hostile idler(hostSettings, "nofollow", kTimeoutMs);
    ASSERT_TRUE(idler.reached());
    const uint32_t idlers = static_cast<uint32_t>(std::stoul(idler.said()));
    joinWithPlayer(member, test, 4, hostSettings);
    std::vector<Machine*> all{&host, &heir, &member};
    ASSERT_TRUE(waitUntil(all, [&] {
        for (Machine* m : all) {
            if (!m->knows(idlers) || m->session->players().size() != 4) return false;
        }
        return true;
    }));

    constexpr int kLast = 600;
    constexpr size_t kSize = 1500;
    for (int i = 0; i < kLast; ++i) ASSERT_TRUE(host.session->send(host.player, 0, numbered(i, kSize), true)) << i;
    const uint32_t hosts = host.player;
    std::vector<Machine*> stay{&heir, &member};
    std::thread leaving([&] { host.session.reset(); });
    const bool settled = waitUntil(stay, [&] {
        const bool ended = heir.saw(Kind::SessionLost) || member.saw(Kind::SessionLost);
        return ended || (heir.saw(Kind::HostMigrated) && !heir.knows(idlers) && !member.knows(idlers) &&
                         !member.knows(hosts));
    });
    leaving.join();
    ASSERT_TRUE(settled) << describe(stay);
    for (Machine* m : stay) {
        EXPECT_FALSE(m->saw(Kind::SessionLost)) << "machine with p" << m->player;
        EXPECT_EQ(numbersFrom(*m, hosts, kSize, true), upTo(kLast)) << "machine with p" << m->player;
    }
    EXPECT_TRUE(heir.session->isHost()) << describe(stay);
    EXPECT_FALSE(member.session->isHost()) << describe(stay);
    EXPECT_EQ(heir.count(Kind::HostMigrated), 1);
    EXPECT_EQ(member.count(Kind::HostMigrated), 0);

    // The new host's messages all reach the member that followed it.
    for (int i = 0; i < kLast; ++i) ASSERT_TRUE(heir.session->send(heir.player, 0, numbered(i, kSize), true)) << i;
    EXPECT_TRUE(waitUntil(stay, [&] { return numbersFrom(member, heir.player, kSize, true).size() >= kLast; }));
    EXPECT_EQ(numbersFrom(member, heir.player, kSize, true), upTo(kLast));
    EXPECT_EQ(member.session->players().size(), 2u);
    EXPECT_EQ(heir.session->players().size(), 2u);
    EXPECT_EQ(idler.finish()["host_gone"], "1");
}

struct Deaf {
    const char* name;
    int test;
    // The successor: a hostile machine (its attack), or, when null, a
    // program that is stopped as the host's program is killed.
    const char* attack;
    // How long the hand-over may take, in time-outs: losing the host,
    // passing the successor over and gathering at the next.
    int timeouts = 6;
};

void PrintTo(const Deaf& d, std::ostream* os) {
    *os << d.name;
}

class SuccessorNeverTakesOver : public ::testing::TestWithParam<Deaf> {};

// The host's successor (machine 2) never answers the members that follow
// it: they pass it over within about a time-out, the next one (machine 3)
// takes over, and exactly one machine hosts; the game goes on, with new
// players.
TEST_P(SuccessorNeverTakesOver, TheNextOneHostsAndTheGameGoesOn) {
    const Deaf& d = GetParam();
    const SessionSettings hostSettings = membershipSettings(d.test, 1);
    Machine host, third, fourth;
    std::unique_ptr<Hostile> hostile;
    std::unique_ptr<NetProgram> hostProgram, program;
    uint32_t successors = 0;
    if (d.attack) {
        hostWithPlayer(host, hostSettings, "Arena");
        hostile = std::make_unique<Hostile>(hostSettings, d.attack, kTimeoutMs);
        ASSERT_TRUE(hostile->reached());
        successors = static_cast<uint32_t>(std::stoul(hostile->said()));
    } else {
        hostProgram = std::make_unique<NetProgram>(hostSettings, 0, hostSettings.localAddress);
        program = std::make_unique<NetProgram>(membershipSettings(d.test, 2), 1, hostSettings.localAddress);
        ASSERT_TRUE(hostProgram->running() && program->running());
    }
    // An emulated program may take a while to start and join.
    joinWithPlayer(third, d.test, 3, hostSettings, "Arena");
    std::vector<Machine*> all{&third};
    if (host.session) all.push_back(&host);
    ASSERT_TRUE(session_test::waitUntil(all, 4 * kWaitMs, [&] {
        for (const SessionPlayer& p : third.session->players()) {
            if (p.name == "j1") successors = p.id;
        }
        return successors != 0 && third.knows(successors);
    }));
    joinWithPlayer(fourth, d.test, 4, hostSettings, "Arena");
    all.push_back(&fourth);
    ASSERT_TRUE(waitUntil(all, [&] {
        return fourth.knows(successors) && third.knows(fourth.player) && fourth.knows(third.player);
    }));
    std::set<uint32_t> hostsPlayers;
    for (const SessionPlayer& p : third.session->players()) {
        if (p.id != successors && p.id != third.player && p.id != fourth.player) hostsPlayers.insert(p.id);
    }

    std::vector<Machine*> stay{&third, &fourth};
    std::future<Clock::time_point> gone;
    if (program) {
        program->signal(SIGSTOP);
        hostProgram->kill();
        gone = std::async(std::launch::deferred, [] { return Clock::now(); });
    } else {
        gone = std::async(std::launch::async, [&] {
            host.session.reset();
            return Clock::now();
        });
    }
    // The number of every machine that called itself host meanwhile.
    std::set<int> hosts;
    auto noteHosts = [&] {
        if (third.session->isHost()) hosts.insert(3);
        if (fourth.session->isHost()) hosts.insert(4);
    };
    auto knowsNoneOf = [](const Machine& m, const std::set<uint32_t>& ids) {
        for (uint32_t id : ids) {
            if (m.knows(id)) return false;
        }
        return true;
    };
    const bool settled = waitUntil(stay, [&] {
        noteHosts();
        return third.saw(Kind::SessionLost) || fourth.saw(Kind::SessionLost) ||
               (third.saw(Kind::HostMigrated) && !third.knows(successors) && !fourth.knows(successors) &&
                knowsNoneOf(fourth, hostsPlayers));
    });
    const auto left = gone.get();
    ASSERT_TRUE(settled) << d.name;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - left).count();
    // Losing the host, following the successor, passing it over after a
    // time-out (or its bound of a hand-over) and gathering at the next.
    EXPECT_LT(took, d.timeouts * kTimeoutMs) << d.name;
    for (Machine* m : stay) EXPECT_FALSE(m->saw(Kind::SessionLost)) << d.name << " machine with p" << m->player;
    const uint32_t more = fourth.session->createPlayer("p4b");
    EXPECT_NE(more, 0u) << d.name;
    ASSERT_TRUE(fourth.session->send(fourth.player, 0, "after", true));
    EXPECT_TRUE(waitUntil(stay, [&] {
        noteHosts();
        return third.saw(Kind::Message, fourth.player, "after") && (!more || third.knows(more));
    })) << d.name;
    EXPECT_EQ(hosts, std::set<int>{3}) << d.name << describe(stay);
    EXPECT_EQ(third.count(Kind::HostMigrated), 1) << d.name;
    EXPECT_EQ(fourth.count(Kind::HostMigrated), 0) << d.name;
    EXPECT_EQ(third.playerIds(), fourth.playerIds()) << d.name;
    EXPECT_EQ(third.playerIds(), (std::set<uint32_t>{third.player, fourth.player, more})) << d.name;
    if (hostile) {
        EXPECT_NE(hostile->finish()["dialed"], "0") << d.name << ": nobody followed the successor";
    }
}

const Deaf kDeaf[] = {
    // Its listener takes every connection and says nothing, not even a Challenge.
    {"TakesConnectionsAndSaysNothing", 2, "deaf"},
    // It sends the Challenge and reads the Follow, but never answers.
    {"NeverAnswersAFollow", 3, "challenger"},
    {"ItsProgramIsStopped", 4, nullptr},
    // It answers every Follow "wait", on and on: the members pass it over at
    // the bound of a hand-over (4 time-outs from their first Follow).
    {"SaysWaitOnAndOn", 12, "staller", 9},
    // It answers every Follow "back", though the host is gone: the members
    // find it gone each time and follow again, until that bound.
    {"SaysBackOnAndOn", 13, "backer", 9},
    // It answers every Follow "refused" without proof: the members pass it
    // over as one that does not answer.
    {"SaysRefused", 19, "refuser"},
};

INSTANTIATE_TEST_SUITE_P(Session, SuccessorNeverTakesOver, ::testing::ValuesIn(kDeaf),
                         [](const auto& info) { return std::string(info.param.name); });

struct LastTwo {
    const char* name;
    int test;
    const char* attack;
    bool joinsFirst;  // it, not the member, is the host's successor
};

void PrintTo(const LastTwo& l, std::ostream* os) {
    *os << l.name;
}

class TheLastMemberBesideAHostileOne : public ::testing::TestWithParam<LastTwo> {};

// The host leaves a game of three: the one honest member and a hostile one
// that refuses it, sends it back to the host or never follows. The member takes over with nobody
// following, and hosts on: one machine alone holds no game the member could
// have been left out of.
TEST_P(TheLastMemberBesideAHostileOne, HostsOn) {
    const LastTwo& l = GetParam();
    const SessionSettings hostSettings = membershipSettings(l.test, 1);
    Machine host, member;
    hostWithPlayer(host, hostSettings);
    std::unique_ptr<Hostile> hostile;
    auto joinHostile = [&] {
        hostile = std::make_unique<Hostile>(hostSettings, l.attack, kTimeoutMs);
        return hostile->reached();
    };
    if (l.joinsFirst) ASSERT_TRUE(joinHostile());
    joinWithPlayer(member, l.test, l.joinsFirst ? 3 : 2, hostSettings);
    if (!l.joinsFirst) ASSERT_TRUE(joinHostile());
    const uint32_t hostiles = static_cast<uint32_t>(std::stoul(hostile->said()));
    std::vector<Machine*> all{&host, &member};
    ASSERT_TRUE(waitUntil(all, [&] { return member.knows(hostiles); }));

    std::thread leaving([&] { host.session.reset(); });
    std::vector<Machine*> stay{&member};
    const bool settled =
        waitUntil(stay, [&] { return member.saw(Kind::SessionLost) || member.saw(Kind::HostMigrated); });
    leaving.join();
    ASSERT_TRUE(settled) << l.name << describe(stay);
    EXPECT_FALSE(member.saw(Kind::SessionLost)) << l.name;
    EXPECT_TRUE(member.session->isHost()) << l.name;
    EXPECT_NE(member.session->createPlayer("after"), 0u) << l.name;
}

const LastTwo kLastTwo[] = {
    // The host's successor answers every Follow "refused" without proof.
    {"RefusedByTheSuccessor", 21, "refuser", true},
    // A machine that joined after the member never follows anyone.
    {"AfterANewcomerThatNeverFollows", 22, "deaf", false},
    // The host's successor sends every follower back to the host, which
    // nothing answers any more.
    {"SentBackByTheSuccessor", 23, "backer", true},
};

INSTANTIATE_TEST_SUITE_P(Session, TheLastMemberBesideAHostileOne, ::testing::ValuesIn(kLastTwo),
                         [](const auto& info) { return std::string(info.param.name); });

// The host leaves a game of four: the one honest member (the successor) and
// two hostile machines that joined after it and never follow, one with
// nothing listening at its port, one that takes a Follow and never answers.
// Nobody follows the member; asked, neither says a word, so neither holds a
// game it went to: the member hosts on.
TEST(Session, TheLastMemberBesideTwoThatNeverFollowHostsOn) {
    const int test = 25;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    Machine host, member;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(member, test, 2, hostSettings);
    Hostile unreachable(hostSettings, "nofollow", kTimeoutMs);
    ASSERT_TRUE(unreachable.reached());
    Hostile silent(hostSettings, "challenger", kTimeoutMs);
    ASSERT_TRUE(silent.reached());
    std::vector<Machine*> all{&host, &member};
    ASSERT_TRUE(waitUntil(all, [&] {
        return member.knows(static_cast<uint32_t>(std::stoul(unreachable.said()))) &&
               member.knows(static_cast<uint32_t>(std::stoul(silent.said())));
    }));

    std::thread leaving([&] { host.session.reset(); });
    std::vector<Machine*> stay{&member};
    const bool settled =
        waitUntil(stay, [&] { return member.saw(Kind::SessionLost) || member.saw(Kind::HostMigrated); });
    leaving.join();
    ASSERT_TRUE(settled) << describe(stay);
    EXPECT_FALSE(member.saw(Kind::SessionLost));
    EXPECT_TRUE(member.session->isHost());
    EXPECT_NE(member.session->createPlayer("after"), 0u);
    EXPECT_GE(std::stoi(silent.finish().at("follows")), 1) << "the member never asked the silent machine";
}

// A member (the liar) tells the successor, falsely, that it lost the host
// and follows it: the successor still hears the host and sends it back.
// Later the successor's program lags while the host sends its last messages
// and leaves: the successor, now host, gets every one of them before word
// of the host's departure.
TEST(Session, AFalseFollowMovesNobody) {
    const int test = 5;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    Machine host, heir, member;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(heir, test, 2, hostSettings);
    joinWithPlayer(member, test, 3, hostSettings);
    Hostile liar(hostSettings, "falsefollow", kTimeoutMs);
    ASSERT_TRUE(liar.reached());
    const uint32_t liars = static_cast<uint32_t>(std::stoul(liar.said()));
    std::vector<Machine*> all{&host, &heir, &member};
    ASSERT_TRUE(waitUntil(all, [&] { return heir.knows(liars) && member.knows(liars); }));
    liar.tell(".break");
    ASSERT_TRUE(waitUntil(all, [&] { return exists(liar.path(".answered")); }));
    EXPECT_EQ(liar.said(".answered"), "2") << "the successor did not send the liar back to the host";
    EXPECT_TRUE(host.session->isHost());
    EXPECT_FALSE(heir.session->isHost());

    // The heir's program reads nothing from here on.
    constexpr int kLast = 300;
    constexpr size_t kSize = 32 * 1024;
    for (int i = 0; i < kLast; ++i) ASSERT_TRUE(host.session->send(host.player, 0, numbered(i, kSize), true));
    const uint32_t hosts = host.player;
    std::thread leaving([&] { host.session.reset(); });
    session_test::waitUntil({&member}, kWaitMs, [&] { return member.saw(Kind::PlayerDestroyed, hosts); });
    leaving.join();
    all = {&heir, &member};
    ASSERT_TRUE(waitUntil(all, [&] { return heir.saw(Kind::PlayerDestroyed, hosts) || heir.saw(Kind::SessionLost); }));
    EXPECT_EQ(numbersFrom(heir, hosts, kSize, true), upTo(kLast));
    EXPECT_EQ(numbersFrom(member, hosts, kSize, true), upTo(kLast));
    EXPECT_FALSE(heir.saw(Kind::SessionLost));
    EXPECT_FALSE(member.saw(Kind::SessionLost));
    EXPECT_TRUE(waitUntil(all, [&] { return heir.session->isHost(); })) << describe(all);
    EXPECT_FALSE(member.session->isHost()) << describe(all);
}

// A stranger on eight addresses keeps the successor's room for connections
// that have not proved themselves full of Follows it cannot prove. When the
// host leaves, the members' own Follows still get through: the successor
// takes over and gathers them, and nobody else hosts.
TEST(Session, ASuccessorCrowdedWithFollowsItCannotCheckStillGathersTheOthers) {
    const int test = 6;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    Machine host, heir, third, fourth;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(heir, test, 2, hostSettings);
    joinWithPlayer(third, test, 3, hostSettings);
    joinWithPlayer(fourth, test, 4, hostSettings);
    std::vector<Machine*> all{&host, &heir, &third, &fourth};
    ASSERT_TRUE(waitUntil(all, [&] {
        for (Machine* m : all) {
            if (m->session->players().size() != 4) return false;
        }
        return true;
    }));
    int port = 0;
    ASSERT_GE(listenerOn(membershipSettings(test, 2).localAddress, port), 0);
    Hostile stranger(hostSettings, "claims", kTimeoutMs,
                     {dotted(membershipSettings(test, 2).localAddress), std::to_string(port)});
    ASSERT_TRUE(stranger.reached());

    const uint32_t hosts = host.player;
    std::thread leaving([&] { host.session.reset(); });
    all = {&heir, &third, &fourth};
    std::set<int> hostsSeen;
    const bool settled = waitUntil(all, [&] {
        for (int k = 0; k < 3; ++k) {
            if (all[k]->session->isHost()) hostsSeen.insert(k + 2);
        }
        for (Machine* m : all) {
            if (m->knows(hosts) || m->saw(Kind::SessionLost)) return m->saw(Kind::SessionLost);
        }
        return heir.saw(Kind::HostMigrated);
    });
    leaving.join();
    ASSERT_TRUE(settled) << describe(all);
    ASSERT_TRUE(third.session->send(third.player, 0, "after", true)) << describe(all);
    EXPECT_TRUE(waitUntil(all, [&] {
        return heir.saw(Kind::Message, third.player, "after") && fourth.saw(Kind::Message, third.player, "after");
    }));
    for (Machine* m : all) {
        EXPECT_FALSE(m->saw(Kind::SessionLost)) << "machine with p" << m->player;
        EXPECT_EQ(m->playerIds(), (std::set<uint32_t>{heir.player, third.player, fourth.player}));
    }
    EXPECT_EQ(hostsSeen, std::set<int>{2});
    EXPECT_GE(std::stoi(stranger.finish()["claimed"]), 32);
}

// A game of four of test `test`: the host (a program, with two players),
// the heir and the third machine in this process, and the last machine to
// join (a program); start() returns once both here know all five players.
struct ProgramsAround {
    explicit ProgramsAround(int test)
        : test(test),
          hostSettings(membershipSettings(test, 1)),
          hostProgram(hostSettings, 0, hostSettings.localAddress) {}
    void start() {
        ASSERT_TRUE(hostProgram.running());
        joinWithPlayer(heir, test, 2, hostSettings, "Arena");
        joinWithPlayer(third, test, 3, hostSettings, "Arena");
        last = std::make_unique<NetProgram>(membershipSettings(test, 4), 4, hostSettings.localAddress);
        ASSERT_TRUE(last->running());
        std::vector<Machine*> both{&heir, &third};
        ASSERT_TRUE(session_test::waitUntil(both, 4 * kWaitMs, [&] {
            return heir.session->players().size() == 5 && third.session->players().size() == 5;
        })) << describe(both);
    }
    const int test;
    const SessionSettings hostSettings;
    NetProgram hostProgram;
    Machine heir, third;
    std::unique_ptr<NetProgram> last;
};

struct Leaver {
    const char* name;
    int test;
    bool isHeir;  // else the third machine leaves
};

void PrintTo(const Leaver& l, std::ostream* os) {
    *os << l.name;
}

class LeaverWhoseHostIsStopped : public ::testing::TestWithParam<Leaver> {};

// A member sends many messages and leaves (StopNetGame) just as the host's
// program is stopped past the time-out, and so is another member's: the
// leave waits out the hand-over, and the machine that stays gets every one
// of the leaver's messages, in order, before word of its departure. The
// heir that leaves takes over first and hosts until its members took what
// it numbered; the third that leaves follows the heir.
TEST_P(LeaverWhoseHostIsStopped, HandsItsLastMessagesToTheNextHost) {
    const Leaver& l = GetParam();
    ProgramsAround game(l.test);
    ASSERT_NO_FATAL_FAILURE(game.start());
    Machine& leaver = l.isHeir ? game.heir : game.third;
    Machine& stays = l.isHeir ? game.third : game.heir;
    NetProgram& hostProgram = game.hostProgram;
    NetProgram& idle = *game.last;

    constexpr int kLast = 3000;
    constexpr size_t kSize = 700;
    for (int i = 0; i < kLast; ++i) ASSERT_TRUE(leaver.session->send(leaver.player, 0, numbered(i, kSize), true));
    const uint32_t leavers = leaver.player;
    std::thread leaving([&] { leaver.session.reset(); });
    hostProgram.signal(SIGSTOP);
    idle.signal(SIGSTOP);
    std::vector<Machine*> stay{&stays};
    const bool departed = waitUntil(stay, [&] { return stays.saw(Kind::PlayerDestroyed, leavers); });
    leaving.join();
    ASSERT_TRUE(departed) << describe(stay);
    EXPECT_EQ(numbersFrom(stays, leavers, kSize, true), upTo(kLast));
    EXPECT_TRUE(waitUntil(stay, [&] { return stays.saw(Kind::HostMigrated); }));
    EXPECT_FALSE(stays.saw(Kind::SessionLost));
}

const Leaver kLeavers[] = {
    {"TheThirdMachine", 7, false},
    {"TheHeir", 10, true},
};

INSTANTIATE_TEST_SUITE_P(Session, LeaverWhoseHostIsStopped, ::testing::ValuesIn(kLeavers),
                         [](const auto& info) { return std::string(info.param.name); });

// As above, but the successor is a hostile machine that answers each Follow
// with "wait" for ever: the leave still ends, within its bound of 12
// time-outs, and the successor was followed.
TEST(Session, ASuccessorThatSaysWaitForEverCannotHoldALeave) {
    const int test = 8;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    NetProgram hostProgram(hostSettings, 0, hostSettings.localAddress);
    ASSERT_TRUE(hostProgram.running());
    Hostile staller(hostSettings, "staller", kTimeoutMs);
    ASSERT_TRUE(staller.reached());
    Machine leaver;
    joinWithPlayer(leaver, test, 3, hostSettings, "Arena");
    std::vector<Machine*> all{&leaver};
    ASSERT_TRUE(session_test::waitUntil(all, 4 * kWaitMs, [&] { return leaver.session->players().size() == 4; }))
        << describe(all);

    for (int i = 0; i < 100; ++i) ASSERT_TRUE(leaver.session->send(leaver.player, 0, numbered(i, 13), true));
    hostProgram.signal(SIGSTOP);
    const auto start = Clock::now();
    leaver.session.reset();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    // Its bound, and a time-out at most for its last words to go out.
    EXPECT_LE(took, 14 * kTimeoutMs);
    EXPECT_NE(staller.finish()["follows"], "0") << "nobody followed the successor";
}

// The host leaves; the third machine follows the successor, a hostile
// machine that answers "wait" until the test says; a member that follows the
// third meanwhile is told to wait too. When the successor takes the third
// over, that member is sent back (to find the new host from there), never
// told that it is out of the game.
TEST(Session, ThoseWaitingOnAMachineTheNewHostTakesAreSentBackNotAway) {
    const int test = 11;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    Machine host, third;
    hostWithPlayer(host, hostSettings);
    Hostile heir(hostSettings, "stalltaker", kTimeoutMs);
    ASSERT_TRUE(heir.reached());
    joinWithPlayer(third, test, 3, hostSettings);
    Hostile waiter(hostSettings, "falsefollow", kTimeoutMs);
    ASSERT_TRUE(waiter.reached());
    const uint32_t waiters = static_cast<uint32_t>(std::stoul(waiter.said()));
    std::vector<Machine*> all{&host, &third};
    ASSERT_TRUE(waitUntil(all, [&] { return third.knows(waiters); }));

    std::thread leaving([&] { host.session.reset(); });
    all = {&third};
    ASSERT_TRUE(waitUntil(all, [&] { return exists(heir.path(".stalled")); })) << "the third never followed";
    waiter.tell(".breaknext");
    ASSERT_TRUE(waitUntil(all, [&] { return exists(waiter.path(".waiting")); })) << waiter.said(".answered");
    heir.tell(".take");
    EXPECT_TRUE(waitUntil(all, [&] { return exists(waiter.path(".answered")); }));
    EXPECT_EQ(waiter.said(".answered"), "2") << "3 tells it that it is out; -1 that it was left with no word";
    leaving.join();
}

// The host's program and the last machine to join (a program) are stopped
// past the time-out together: the heir takes over with the third machine and
// drops both. When the last machine goes on (the host is gone by then), the
// heir, which no longer holds it, refuses its Follow, and so would the third:
// it reports the session lost and never hosts a game of its own.
TEST(Session, AMemberStoppedWithTheHostFindsTheOthersMovedOnAndNeverHostsAlone) {
    ProgramsAround game(9);
    ASSERT_NO_FATAL_FAILURE(game.start());
    Machine& heir = game.heir;
    Machine& third = game.third;
    NetProgram& hostProgram = game.hostProgram;
    NetProgram& last = *game.last;
    std::vector<Machine*> both{&heir, &third};

    hostProgram.signal(SIGSTOP);
    last.signal(SIGSTOP);
    ASSERT_TRUE(waitUntil(both, [&] {
        return heir.saw(Kind::HostMigrated) && heir.session->players().size() == 2 &&
               third.session->players().size() == 2;
    })) << describe(both);
    hostProgram.kill();
    last.signal(SIGCONT);
    EXPECT_TRUE(waitUntil(both, [&] { return last.heard(200) || last.heard(102); }));
    EXPECT_TRUE(last.heard(200)) << "the stopped machine never reported the session lost";
    EXPECT_FALSE(last.heard(102)) << "the stopped machine hosts a game of its own";
    for (Machine* m : both) EXPECT_FALSE(m->saw(Kind::SessionLost)) << "machine with p" << m->player;
    EXPECT_TRUE(heir.session->isHost());
    EXPECT_EQ(heir.playerIds(), third.playerIds());
}

}  // namespace

namespace {

// The second machine to join leaves, and once everyone has taken its leave
// a newcomer joins and is given its number again. When the host leaves, the
// machine that joined before the newcomer takes over, not the newcomer with
// the low number.
TEST(Session, TheMachineThatJoinedFirstTakesOverNotANewcomerWithAFreedNumber) {
    const int test = 14;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    Machine host, early, third, newcomer;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(early, test, 2, hostSettings);
    joinWithPlayer(third, test, 3, hostSettings);
    std::vector<Machine*> all{&host, &early, &third};
    ASSERT_TRUE(waitUntil(all, [&] { return third.knows(early.player) && early.knows(third.player); }));
    const uint32_t earlys = early.player;
    early.session.reset();
    all = {&host, &third};
    ASSERT_TRUE(waitUntil(all, [&] { return !host.knows(earlys) && !third.knows(earlys); }));
    // Every machine acknowledges the leave within a quarter time-out.
    std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutMs));
    joinWithPlayer(newcomer, test, 4, hostSettings);
    all = {&host, &third, &newcomer};
    ASSERT_TRUE(waitUntil(all, [&] { return third.knows(newcomer.player) && newcomer.knows(third.player); }));

    std::thread leaving([&] { host.session.reset(); });
    std::vector<Machine*> stay{&third, &newcomer};
    const bool settled = waitUntil(stay, [&] {
        return third.saw(Kind::HostMigrated) || newcomer.saw(Kind::HostMigrated) || third.saw(Kind::SessionLost) ||
               newcomer.saw(Kind::SessionLost);
    });
    leaving.join();
    ASSERT_TRUE(settled) << describe(stay);
    EXPECT_TRUE(third.saw(Kind::HostMigrated)) << describe(stay);
    EXPECT_FALSE(newcomer.saw(Kind::HostMigrated)) << describe(stay);
    EXPECT_TRUE(waitUntil(stay, [&] { return third.session->isHost() && third.playerIds() == newcomer.playerIds(); }))
        << describe(stay);
    for (Machine* m : stay) EXPECT_FALSE(m->saw(Kind::SessionLost)) << "machine with p" << m->player;
}


// When the host leaves, a hostile member follows the successor and floods it
// with 1 MiB messages while the successor gathers (another member never
// follows, so the gathering takes its whole time). The successor refuses the
// flooder once it holds more of it than an outbox holds (unless it numbers
// them as fast as they come), its memory stays bounded, and it takes over
// with the honest member.
TEST(Session, AFollowerThatFloodsTheNewHostIsRefusedNotTheGameStarved) {
    const int test = 15;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    Machine host, heir, fourth;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(heir, test, 2, hostSettings);
    Hostile flooder(hostSettings, "floodfollow", kTimeoutMs);
    ASSERT_TRUE(flooder.reached());
    const uint32_t flooders = static_cast<uint32_t>(std::stoul(flooder.said()));
    Hostile idler(hostSettings, "nofollow", kTimeoutMs);
    ASSERT_TRUE(idler.reached());
    joinWithPlayer(fourth, test, 5, hostSettings);
    std::vector<Machine*> all{&host, &heir, &fourth};
    ASSERT_TRUE(waitUntil(all, [&] { return heir.session->players().size() == 5 && fourth.knows(flooders); }));
    const long before = peakKiB();

    std::thread leaving([&] { host.session.reset(); });
    std::vector<Machine*> stay{&heir, &fourth};
    // The flood that gets through is not kept here: the bound is the layer's.
    auto forgetFlood = [&] {
        for (Machine* m : stay) std::erase_if(m->seen, [](const auto& e) { return e.data.size() > 4096; });
    };
    const bool settled = waitUntil(stay, [&] {
        forgetFlood();
        return heir.saw(Kind::SessionLost) || fourth.saw(Kind::SessionLost) ||
               (heir.saw(Kind::HostMigrated) && heir.session->players().size() == 2 &&
                fourth.session->players().size() == 2);
    });
    leaving.join();
    ASSERT_TRUE(settled) << describe(stay);
    for (Machine* m : stay) EXPECT_FALSE(m->saw(Kind::SessionLost)) << "machine with p" << m->player;
    EXPECT_EQ(heir.count(Kind::HostMigrated), 1);
    EXPECT_TRUE(heir.session->isHost());
    EXPECT_EQ(heir.playerIds(), (std::set<uint32_t>{heir.player, fourth.player}));
    EXPECT_EQ(fourth.playerIds(), heir.playerIds());
    ASSERT_TRUE(fourth.session->send(fourth.player, 0, "after", true));
    EXPECT_TRUE(waitUntil(stay, [&] {
        forgetFlood();
        return heir.saw(Kind::Message, fourth.player, "after");
    }));
    // The flood stays within the bounds of what waits (an outbox's for the
    // flooder, the connections', the sequence's and the programs' for the
    // three machines in this process), far below what it sent.
    EXPECT_LT(peakKiB() - before, 768L << 10) << "KiB";
    EXPECT_TRUE(flooder.reached(".flooded"));
}


// A stranger from 80 addresses, one connection each, keeps opening silent
// connections to the host's successor, a new one as soon as the successor
// closes one, while the host leaves: more wait to be taken than the room for
// connections that have not proved themselves, so each Follow would be the
// oldest there before it is read. The members' Follows, from addresses of
// machines in the game, are never pushed out by the stranger's: the
// successor takes over with both members, and nobody loses the game.
TEST(Session, AStrangerChurningTheSuccessorsPortKeepsNoFollowerOut) {
    const int test = 20;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    Machine host, heir, third, fourth;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(heir, test, 2, hostSettings);
    joinWithPlayer(third, test, 3, hostSettings);
    joinWithPlayer(fourth, test, 4, hostSettings);
    Hostile churner(hostSettings, "heirchurn", kTimeoutMs);
    ASSERT_TRUE(churner.reached());
    std::vector<Machine*> all{&host, &heir, &third, &fourth};
    ASSERT_TRUE(waitUntil(all, [&] { return third.knows(fourth.player) && fourth.knows(third.player); }));

    std::thread leaving([&] { host.session.reset(); });
    std::vector<Machine*> stay{&heir, &third, &fourth};
    const bool settled = waitUntil(stay, [&] {
        for (Machine* m : stay) {
            if (m->saw(Kind::SessionLost)) return true;
        }
        return heir.saw(Kind::HostMigrated) && heir.session->players().size() == 3 &&
               third.session->players().size() == 3 && fourth.session->players().size() == 3;
    });
    leaving.join();
    const auto said = churner.finish();
    ASSERT_TRUE(settled) << describe(stay);
    for (Machine* m : stay) EXPECT_FALSE(m->saw(Kind::SessionLost)) << "machine with p" << m->player;
    ASSERT_TRUE(heir.session->isHost());
    ASSERT_TRUE(third.session->send(third.player, 0, "after", true));
    EXPECT_TRUE(waitUntil(stay, [&] {
        return heir.saw(Kind::Message, third.player, "after") && fourth.saw(Kind::Message, third.player, "after");
    }));
    EXPECT_GT(std::stol(said.at("opened")), 160) << "the stranger hardly churned";
}

// The host's program is stopped and killed while a member sends 1 MB
// messages to all as fast as its outbox takes them: the heir numbers the recovery in turns,
// heard all the while, so exactly one machine hosts and nobody loses the
// game; every message the sender's program sent reaches both others once,
// in order.
void hostKilledWhileAMemberSendsMegabytes(int test, bool retriesAtOnce, bool stoppedFirst) {
    const SessionSettings hostSettings = membershipSettings(test, 1);
    NetProgram hostProgram(hostSettings, 0, hostSettings.localAddress);
    ASSERT_TRUE(hostProgram.running());
    Machine heir, sender, fourth;
    joinWithPlayer(heir, test, 2, hostSettings, "Arena");
    joinWithPlayer(sender, test, 3, hostSettings, "Arena");
    joinWithPlayer(fourth, test, 4, hostSettings, "Arena");
    std::vector<Machine*> receivers{&heir, &fourth};
    ASSERT_TRUE(session_test::waitUntil(receivers, 4 * kWaitMs, [&] {
        return heir.knows(sender.player) && fourth.knows(sender.player) && heir.knows(fourth.player);
    }));

    constexpr int kLast = 64;
    constexpr size_t kSize = 1000000;
    std::atomic<int> sent{0};
    std::atomic<bool> failed{false};
    std::thread sending([&] {
        for (int i = 0; i < kLast && !failed; ++i) {
            // A full outbox refuses a reliable send: the program tries again.
            const auto end = Clock::now() + std::chrono::milliseconds(kWaitMs);
            while (!sender.session->send(sender.player, 0, numbered(i, kSize), true)) {
                if (Clock::now() > end) {
                    failed = true;
                    return;
                }
                if (retriesAtOnce) {
                    std::this_thread::yield();
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
            sent = i + 1;
        }
    });
    std::set<int> hosts;
    auto noteHosts = [&] {
        if (heir.session->isHost()) hosts.insert(2);
        if (sender.session->isHost()) hosts.insert(3);
        if (fourth.session->isHost()) hosts.insert(4);
    };
    ASSERT_TRUE(waitUntil(receivers, [&] { return numbersFrom(fourth, sender.player, kSize).size() >= 4; }));
    // Stopped first, so that what the sender says meanwhile waits in its
    // outbox: the heir has much of it to number.
    if (stoppedFirst) {
        hostProgram.signal(SIGSTOP);
        std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutMs / 2));
    }
    hostProgram.kill();
    std::vector<Machine*> stay{&heir, &fourth};
    const bool flowed = waitUntil(stay, [&] {
        noteHosts();
        if (heir.saw(Kind::SessionLost) || fourth.saw(Kind::SessionLost)) return true;
        return sent == kLast && numbersFrom(heir, sender.player, kSize).size() >= kLast &&
               numbersFrom(fourth, sender.player, kSize).size() >= kLast && heir.saw(Kind::HostMigrated);
    });
    sending.join();
    sender.drain();
    ASSERT_FALSE(failed) << "the sender's outbox never had room again" << describe({&heir, &sender, &fourth});
    ASSERT_TRUE(flowed) << describe({&heir, &sender, &fourth});
    for (Machine* m : {&heir, &sender, &fourth}) {
        EXPECT_FALSE(m->saw(Kind::SessionLost)) << "machine with p" << m->player;
    }
    EXPECT_EQ(numbersFrom(heir, sender.player, kSize), upTo(kLast));
    EXPECT_EQ(numbersFrom(fourth, sender.player, kSize), upTo(kLast));
    EXPECT_EQ(hosts, std::set<int>{2}) << describe({&heir, &sender, &fourth});
    EXPECT_EQ(heir.count(Kind::HostMigrated), 1);
    EXPECT_EQ(heir.playerIds(), fourth.playerIds());
    EXPECT_EQ(heir.playerIds(), sender.playerIds());
}

TEST(Session, TheHostKilledWhileAMemberSendsMegabytesHandsOverOnce) {
    hostKilledWhileAMemberSendsMegabytes(16, false, true);
}

// The same with the host killed outright and a program that tries a refused
// send again at once, on and on, as a game loop may: its machine's network
// thread still gets its turns, so the sender follows the heir like the others.
TEST(Session, TheHostKilledWhileAMemberRetriesMegabytesAtOnceHandsOverOnce) {
    hostKilledWhileAMemberSendsMegabytes(26, true, false);
}


// A member's last words before the host leaves go to the fourth machine's
// player alone, so the heir never sees their count. After the hand-over the
// member's next message is taken, not held for a jump in its counts.
TEST(Session, AMemberWhoseLastWordsWentToAnotherMachineSpeaksOnAfterAHandOver) {
    const int test = 17;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    Machine host, heir, speaker, listener;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(heir, test, 2, hostSettings);
    joinWithPlayer(speaker, test, 3, hostSettings);
    joinWithPlayer(listener, test, 4, hostSettings);
    std::vector<Machine*> all{&host, &heir, &speaker, &listener};
    ASSERT_TRUE(waitUntil(all, [&] {
        for (Machine* m : all) {
            if (m->session->players().size() != 4) return false;
        }
        return true;
    }));
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(speaker.session->send(speaker.player, listener.player, "aside" + std::to_string(i), true));
    }
    ASSERT_TRUE(waitUntil(all, [&] { return listener.saw(Kind::Message, speaker.player, "aside4"); }));
    // Settled everywhere within a few heartbeats.
    std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutMs));

    std::thread leaving([&] { host.session.reset(); });
    std::vector<Machine*> stay{&heir, &speaker, &listener};
    ASSERT_TRUE(waitUntil(stay, [&] { return heir.saw(Kind::HostMigrated) || speaker.saw(Kind::SessionLost); }));
    leaving.join();
    ASSERT_TRUE(speaker.session->send(speaker.player, 0, "after", true));
    EXPECT_TRUE(waitUntil(stay, [&] {
        return speaker.saw(Kind::SessionLost) ||
               (heir.saw(Kind::Message, speaker.player, "after") && listener.saw(Kind::Message, speaker.player, "after"));
    })) << describe(stay);
    for (Machine* m : stay) EXPECT_FALSE(m->saw(Kind::SessionLost)) << "machine with p" << m->player;
    EXPECT_EQ(heir.playerIds(), speaker.playerIds());
    EXPECT_EQ(heir.playerIds(), listener.playerIds());
}


// A machine's own messages have their place in the host's sequence, and
// the tail it hands on holds them there. The last machine to join lags (it
// takes nothing the host sends) while the heir's messages and then the
// third machine's answer are numbered; the host's program is killed. The
// heir takes over from its own tail, the longest, and the laggard hears the
// heir's messages before the answer, as the third machine did.
TEST(Session, TheNewHostsOwnLastMessagesKeepTheirPlaceForALaggard) {
    const int test = 24;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    NetProgram hostProgram(hostSettings, 0, hostSettings.localAddress);
    ASSERT_TRUE(hostProgram.running());
    Machine heir, third;
    joinWithPlayer(heir, test, 2, hostSettings, "Arena");
    joinWithPlayer(third, test, 3, hostSettings, "Arena");
    Hostile laggard(hostSettings, "laggard", kTimeoutMs);
    ASSERT_TRUE(laggard.reached());
    const uint32_t laggards = static_cast<uint32_t>(std::stoul(laggard.said()));
    std::vector<Machine*> all{&heir, &third};
    ASSERT_TRUE(waitUntil(all, [&] {
        return heir.knows(laggards) && third.knows(laggards) && heir.knows(third.player) && third.knows(heir.player);
    }));
    laggard.tell(".pause");
    ASSERT_TRUE(laggard.reached(".paused"));

    std::string expected;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(heir.session->send(heir.player, 0, "x" + std::to_string(i), true));
        expected += "x" + std::to_string(i) + " ";
    }
    expected += "y";
    ASSERT_TRUE(waitUntil(all, [&] { return third.saw(Kind::Message, heir.player, "x9"); }));
    ASSERT_TRUE(third.session->send(third.player, 0, "y", true));
    ASSERT_TRUE(waitUntil(all, [&] { return heir.saw(Kind::Message, third.player, "y"); }));
    hostProgram.kill();

    EXPECT_TRUE(waitUntil(all, [&] {
        const std::string heard = laggard.said(".heard");
        return heard.size() >= expected.size();
    })) << describe(all);
    EXPECT_EQ(laggard.said(".heard"), expected);
    EXPECT_TRUE(heir.session->isHost());
    for (Machine* m : all) EXPECT_FALSE(m->saw(Kind::SessionLost)) << "machine with p" << m->player;
    EXPECT_EQ(laggard.finish().at("taken"), "1");
}

// The host's program and both members' are stopped past the time-out
// together, as a processor shared with busy programs slows every machine on
// it, then go on: nobody moved on, so nobody reports the session lost and
// nobody takes over.
TEST(Session, AHostStoppedWithAllItsMembersGoesOnHosting) {
    const int test = 18;
    const SessionSettings hostSettings = membershipSettings(test, 1);
    NetProgram host(hostSettings, 0, hostSettings.localAddress);
    ASSERT_TRUE(host.running());
    // The host's program has made its players before the others join.
    std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutMs));
    NetProgram second(membershipSettings(test, 2), 2, hostSettings.localAddress);
    NetProgram third(membershipSettings(test, 3), 3, hostSettings.localAddress);
    ASSERT_TRUE(second.running() && third.running());
    Machine observer;
    joinWithPlayer(observer, test, 4, hostSettings, "Arena");
    std::vector<Machine*> all{&observer};
    ASSERT_TRUE(session_test::waitUntil(all, 4 * kWaitMs, [&] { return observer.session->players().size() == 5; }))
        << describe(all);
    // Everyone is in; the one machine that is not slowed goes.
    observer.session.reset();

    for (NetProgram* p : {&host, &second, &third}) p->signal(SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutMs * 3 / 2));
    for (NetProgram* p : {&host, &second, &third}) p->signal(SIGCONT);
    // Time for anyone who took the stop for a move to say so.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kTimeoutMs));
    for (NetProgram* p : {&host, &second, &third}) {
        EXPECT_FALSE(p->heard(200)) << "a stopped machine reported the session lost: " << (p == &host ? "the host" : p == &second ? "the second" : "the third");
    }
    // (The host's program heard 102 when it hosted.)
    EXPECT_FALSE(second.heard(102)) << "the second took over";
    EXPECT_FALSE(third.heard(102)) << "the third took over";
}

}  // namespace
