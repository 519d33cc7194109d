// A running game of four machines, each on its own loopback address, in
// which a member's connection to the host is cut from outside the session
// code: the member dials the host again and nothing is lost, or, when it
// cannot, it alone leaves and is told. When the host leaves or its program is
// killed soon after the cut, the cut member stays in the game with the others
// under the new host. Then the host's and its successor's programs killed at
// once while a member's program is busy, and a host's program stopped while
// the others take over: one host at the end, everyone agreeing on the
// players, and the stopped host told that its session is lost.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <ostream>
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
constexpr int kWaitMs = 15 * kTimeoutMs;

SessionSettings linkSettings(int test, int machine) {
    return settingsFor(test, machine, 211, 5, kTimeoutMs);
}

using Machine = GameMachine;

// Waits until `done` holds, draining every machine's events meanwhile.
template <typename Done>
bool waitUntil(const std::vector<Machine*>& machines, Done done) {
    return session_test::waitUntil(machines, kWaitMs, done);
}

// Machine `k` of the test joins the game `game` at machine 1, with a player.
void joinAs(Machine& m, int test, int k, const char* game) {
    auto found = findSessionNamed(linkSettings(test, k), {linkSettings(test, 1).localAddress}, game, kWaitMs);
    ASSERT_TRUE(found);
    m.session = Session::join(*found, linkSettings(test, k));
    ASSERT_TRUE(m.session);
    m.player = m.session->createPlayer("p" + std::to_string(k));
    ASSERT_NE(m.player, 0u);
}

// A game of four with a player each, every machine knowing every player:
// m[1] hosts, m[k] is machine number k.
void playFour(int test, Machine (&m)[5]) {
    m[1].session = Session::host("Cut", linkSettings(test, 1));
    ASSERT_TRUE(m[1].session);
    m[1].player = m[1].session->createPlayer("p1");
    for (int k = 2; k <= 4; ++k) ASSERT_NO_FATAL_FAILURE(joinAs(m[k], test, k, "Cut"));
    const std::set<uint32_t> everyone{m[1].player, m[2].player, m[3].player, m[4].player};
    ASSERT_TRUE(waitUntil({&m[1], &m[2], &m[3], &m[4]}, [&] {
        for (int k = 1; k <= 4; ++k) {
            if (m[k].playerIds() != everyone) return false;
        }
        return true;
    }));
}

// Shuts down every connection of this process from machine `from` to machine `to`.
void cut(int test, int from, int to) {
    const std::vector<int> link = socketsBetween(linkSettings(test, from).localAddress, linkSettings(test, to).localAddress);
    ASSERT_EQ(link.size(), 1u);
    ASSERT_EQ(::shutdown(link[0], SHUT_RDWR), 0);
}

// The i-th message of a burst: its number, then filler to 64 KiB.
std::string chunk(int i) {
    std::string data(64 * 1024, 'x');
    std::memcpy(data.data(), &i, sizeof i);
    return data;
}

struct Cut {
    const char* name;
    int test;  // keeps the addresses of the cases apart
    int member;               // whose connection to the host is cut
    bool hostListenerGone;    // nothing takes the member's redial
    int burstMiB;             // the host sends the member meanwhile, in 64 KiB messages
    int hostLeavesAfterMs;    // the host leaves that long after the cut (-1: it stays)
    bool memberLeaves;        // the outcome: the cut member leaves and is told
};

void PrintTo(const Cut& cut, std::ostream* out) {
    *out << cut.name;
}

class CutFromTheHost : public testing::TestWithParam<Cut> {};

TEST_P(CutFromTheHost, MendedOrTheMemberAloneLeaves) {
    const Cut& c = GetParam();
    Machine m[5];
    ASSERT_NO_FATAL_FAILURE(playFour(c.test, m));
    std::vector<Machine*> all{&m[1], &m[2], &m[3], &m[4]};
    Machine& host = m[1];
    Machine& cutOff = m[c.member];
    std::unique_ptr<ClosedListener> listener;
    if (c.hostListenerGone) listener = std::make_unique<ClosedListener>(linkSettings(c.test, 1).localAddress, kWaitMs);
    ASSERT_NO_FATAL_FAILURE(cut(c.test, c.member, 1));
    // Said while the connection is down, by each side.
    EXPECT_TRUE(host.session->send(host.player, 0, "from the host while cut", true));
    EXPECT_TRUE(cutOff.session->send(cutOff.player, 0, "from the member while cut", true));
    for (int i = 0; i < c.burstMiB * 16; ++i) host.session->send(host.player, cutOff.player, chunk(i), true);

    // The number of every machine that ever called itself host while this runs.
    std::set<int> hosts;
    auto noteHosts = [&] {
        for (int k = 1; k <= 4; ++k) {
            if (m[k].session && m[k].session->isHost()) hosts.insert(k);
        }
    };
    if (c.hostLeavesAfterMs >= 0) {
        session_test::waitUntil(all, c.hostLeavesAfterMs, [&] {
            noteHosts();
            return false;
        });
        auto leaving = std::async(std::launch::async, [&] { host.session.reset(); });
        while (leaving.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
            for (Machine* x : all) {
                if (x != &host) x->drain();
            }
        }
        all.erase(all.begin());
        hosts.clear();
    }
    std::vector<Machine*> staying;
    for (Machine* x : all) {
        if (!(c.memberLeaves && x == &cutOff)) staying.push_back(x);
    }
    std::set<uint32_t> left;
    for (Machine* x : staying) left.insert(x->player);
    // Whoever hosts at the end: the lowest machine that stays.
    Machine& hostAtEnd = *staying.front();

    ASSERT_TRUE(waitUntil(all, [&] {
        noteHosts();
        for (Machine* x : staying) {
            if (x->playerIds() != left) return false;
        }
        if (c.hostLeavesAfterMs >= 0 && !hostAtEnd.saw(Kind::HostMigrated)) return false;
        return !c.memberLeaves || cutOff.saw(Kind::SessionLost);
    })) << c.name << describe(all);
    // What each side said while the connection was down reached everyone that stays.
    EXPECT_TRUE(waitUntil(all, [&] {
        for (Machine* x : staying) {
            if (x != &host && !x->saw(Kind::Message, host.player, "from the host while cut")) return false;
            if (!c.memberLeaves && x != &cutOff && !x->saw(Kind::Message, cutOff.player, "from the member while cut"))
                return false;
        }
        return c.memberLeaves || numbersFrom(cutOff, host.player, 64 * 1024).size() >= static_cast<size_t>(c.burstMiB * 16);
    })) << c.name;
    if (!c.memberLeaves) {
        EXPECT_EQ(numbersFrom(cutOff, host.player, 64 * 1024), upTo(c.burstMiB * 16)) << c.name;
    }

    // The game goes on among those that stay, past the time-outs in which
    // anyone could have given up or taken over.
    for (Machine* x : staying) {
        EXPECT_TRUE(x->session->send(x->player, 0, "after", true)) << c.name;
    }
    EXPECT_TRUE(waitUntil(all, [&] {
        noteHosts();
        for (Machine* x : staying) {
            for (Machine* y : staying) {
                if (x != y && !y->saw(Kind::Message, x->player, "after")) return false;
            }
        }
        return true;
    })) << c.name;
    const uint32_t more = staying.back()->session->createPlayer("more");
    EXPECT_NE(more, 0u) << c.name;
    session_test::waitUntil(all, 2 * kTimeoutMs, [&] {
        noteHosts();
        return false;
    });
    if (more) left.insert(more);
    EXPECT_EQ(hosts, std::set<int>{c.hostLeavesAfterMs >= 0 ? 2 : 1}) << c.name;
    for (Machine* x : staying) {
        EXPECT_FALSE(x->saw(Kind::SessionLost)) << c.name << " machine with p" << x->player;
        EXPECT_EQ(x->playerIds(), left) << c.name << " machine with p" << x->player;
        EXPECT_EQ(x->count(Kind::HostMigrated), x == &hostAtEnd && c.hostLeavesAfterMs >= 0 ? 1 : 0) << c.name;
    }
    if (c.memberLeaves) {
        EXPECT_EQ(cutOff.count(Kind::SessionLost), 1) << c.name;
        EXPECT_EQ(cutOff.count(Kind::HostMigrated), 0) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Session, CutFromTheHost,
    testing::Values(Cut{"redialled at once", 0, 3, false, 0, -1, false},
                    // A burst sent while the connection is down waits, whole, for the redial.
                    Cut{"redialled after a 5 MiB burst", 1, 3, false, 5, -1, false},
                    Cut{"the successor redials at once", 2, 2, false, 0, -1, false},
                    // The member cannot redial; the successor still hears the
                    // host and sends it back; it leaves, alone.
                    Cut{"nothing takes the redial", 3, 3, true, 0, -1, true},
                    // The cut member stays in the game under the new host.
                    Cut{"the host leaves a second later", 4, 3, false, 0, 1000, false},
                    Cut{"the host leaves a second after its successor is cut", 5, 2, false, 0, 1000, false},
                    Cut{"the host leaves at once", 6, 4, false, 0, 0, false}),
    [](const testing::TestParamInfo<Cut>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        }
        return name;
    });

// Members m[2..4] joined to the game "Arena" of `hostProgram`, each knowing
// every player: the host's two, the other members', and `also`'s.
void joinArena(int test, Machine (&m)[5], int first, const NetProgram& hostProgram, size_t players) {
    ASSERT_TRUE(hostProgram.running());
    for (int k = first; k <= 4; ++k) {
        // The first search waits for the emulated program to start.
        auto found = findSessionNamed(linkSettings(test, k), {linkSettings(test, 1).localAddress}, "Arena",
                                      k == first ? 4 * kWaitMs : kWaitMs);
        ASSERT_TRUE(found);
        m[k].session = Session::join(*found, linkSettings(test, k));
        ASSERT_TRUE(m[k].session);
        m[k].player = m[k].session->createPlayer("p" + std::to_string(k));
        ASSERT_NE(m[k].player, 0u);
    }
    std::vector<Machine*> members;
    for (int k = first; k <= 4; ++k) members.push_back(&m[k]);
    ASSERT_TRUE(session_test::waitUntil(members, 4 * kWaitMs, [&] {
        for (Machine* x : members) {
            if (x->playerIds().size() != players) return false;
        }
        return true;
    }));
}

class KilledHost : public testing::TestWithParam<int> {};

// The host's program is killed (with a member's connection to it cut a
// second before, or not): its connections close, and nothing listens where
// it did. Each member redials, fails, and follows the lowest-numbered
// member, which takes over; the game goes on among them, the cut one with
// them.
TEST_P(KilledHost, TheLowestMemberTakesOverAndTheGameGoesOn) {
    const int cutMember = GetParam();
    const int test = 7 + cutMember;
    NetProgram hostProgram(linkSettings(test, 1), 0, linkSettings(test, 1).localAddress);
    Machine m[5];  // m[k] is machine number k
    ASSERT_NO_FATAL_FAILURE(joinArena(test, m, 2, hostProgram, 5));
    std::vector<Machine*> members{&m[2], &m[3], &m[4]};
    const std::set<uint32_t> staying{m[2].player, m[3].player, m[4].player};

    if (cutMember) {
        ASSERT_NO_FATAL_FAILURE(cut(test, cutMember, 1));
        session_test::waitUntil(members, 1000, [] { return false; });
    }
    hostProgram.kill();
    ASSERT_TRUE(waitUntil(members, [&] {
        for (Machine* x : members) {
            if (x->playerIds() != staying) return false;
        }
        return m[2].saw(Kind::HostMigrated);
    })) << describe(members);
    EXPECT_TRUE(m[2].session->send(m[2].player, 0, "from the new host", true));
    EXPECT_TRUE(m[3].session->send(m[3].player, m[2].player, "from 3", true));
    EXPECT_TRUE(m[4].session->send(m[4].player, m[3].player, "from 4", true));
    EXPECT_TRUE(waitUntil(members, [&] {
        return m[3].saw(Kind::Message, m[2].player, "from the new host") &&
               m[4].saw(Kind::Message, m[2].player, "from the new host") &&
               m[2].saw(Kind::Message, m[3].player, "from 3") && m[3].saw(Kind::Message, m[4].player, "from 4");
    }));
    for (Machine* x : members) {
        EXPECT_EQ(x->session->isHost(), x == &m[2]) << "machine with p" << x->player;
        EXPECT_EQ(x->count(Kind::HostMigrated), x == &m[2] ? 1 : 0) << "machine with p" << x->player;
        EXPECT_FALSE(x->saw(Kind::SessionLost)) << "machine with p" << x->player;
        EXPECT_EQ(x->playerIds(), staying) << "machine with p" << x->player;
    }
}

INSTANTIATE_TEST_SUITE_P(Session, KilledHost, testing::Values(0, 3, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param ? "AfterMachine" + std::to_string(info.param) + "WasCutFromIt"
                                               : std::string("WithNothingCut");
                         });

class HostAndSuccessorKilled : public testing::TestWithParam<int> {};

// The host's and its successor's programs are killed at once while the
// program of a member (machine 3 or 4) takes no events for a few time-outs:
// at the end exactly one machine hosts, and both agree on the players.
TEST_P(HostAndSuccessorKilled, OneHostAndTheSamePlayersAtTheEnd) {
    const int busy = GetParam();
    const int test = 10 + busy;
    NetProgram hostProgram(linkSettings(test, 1), 0, linkSettings(test, 1).localAddress);
    NetProgram successor(linkSettings(test, 2), 1, linkSettings(test, 1).localAddress);
    Machine m[5];
    // The successor program joins first: it is machine 2.
    ASSERT_TRUE(hostProgram.running() && successor.running());
    ASSERT_NO_FATAL_FAILURE(joinArena(test, m, 3, hostProgram, 5));
    std::vector<Machine*> members{&m[3], &m[4]};
    std::vector<Machine*> awake{busy == 3 ? &m[4] : &m[3]};

    hostProgram.kill();
    successor.kill();
    // The busy program reads nothing for a while.
    session_test::waitUntil(awake, 3 * kTimeoutMs, [] { return false; });
    const std::set<uint32_t> staying{m[3].player, m[4].player};
    std::set<int> hosts;
    ASSERT_TRUE(waitUntil(members, [&] {
        for (int k : {3, 4}) {
            if (m[k].session->isHost()) hosts.insert(k);
        }
        return m[3].playerIds() == staying && m[4].playerIds() == staying && m[3].saw(Kind::HostMigrated);
    })) << describe(members);
    ASSERT_TRUE(m[4].session->send(m[4].player, 0, "after", true));
    EXPECT_TRUE(waitUntil(members, [&] { return m[3].saw(Kind::Message, m[4].player, "after"); }));
    EXPECT_EQ(hosts, std::set<int>{3});
    for (Machine* x : members) EXPECT_FALSE(x->saw(Kind::SessionLost)) << "machine with p" << x->player;
}

INSTANTIATE_TEST_SUITE_P(Session, HostAndSuccessorKilled, testing::Values(3, 4),
                         [](const testing::TestParamInfo<int>& info) {
                             return "WhileMachine" + std::to_string(info.param) + "IsBusy";
                         });

// The host's program is stopped for two and a half time-outs while the
// members take over among themselves. When it goes on it hears that its
// session is lost, and never that it is host; the others have exactly one.
TEST(Session, AHostStoppedPastTheTimeOutIsToldItsSessionIsLost) {
    const int test = 15;
    NetProgram hostProgram(linkSettings(test, 1), 0, linkSettings(test, 1).localAddress);
    Machine m[5];
    ASSERT_NO_FATAL_FAILURE(joinArena(test, m, 2, hostProgram, 5));
    std::vector<Machine*> members{&m[2], &m[3], &m[4]};
    const std::set<uint32_t> staying{m[2].player, m[3].player, m[4].player};

    hostProgram.signal(SIGSTOP);
    const auto stopped = Clock::now();
    std::set<int> hosts;
    auto noteHosts = [&] {
        for (int k = 2; k <= 4; ++k) {
            if (m[k].session->isHost()) hosts.insert(k);
        }
    };
    ASSERT_TRUE(waitUntil(members, [&] {
        noteHosts();
        for (Machine* x : members) {
            if (x->playerIds() != staying) return false;
        }
        return m[2].saw(Kind::HostMigrated) && Clock::now() - stopped >= std::chrono::milliseconds(kTimeoutMs * 5 / 2);
    })) << describe(members);
    hostProgram.signal(SIGCONT);
    EXPECT_TRUE(waitUntil(members, [&] {
        noteHosts();
        return hostProgram.heard(200);
    })) << "the host that went on never heard that its session was lost";
    EXPECT_FALSE(hostProgram.heard(102)) << "the host that went on took a game again";
    // Past a few more time-outs the members still have one host, and the
    // old host has not come back among them.
    ASSERT_TRUE(m[3].session->send(m[3].player, 0, "after", true));
    EXPECT_TRUE(waitUntil(members, [&] {
        noteHosts();
        return m[2].saw(Kind::Message, m[3].player, "after") && m[4].saw(Kind::Message, m[3].player, "after");
    }));
    session_test::waitUntil(members, 2 * kTimeoutMs, [&] {
        noteHosts();
        return false;
    });
    EXPECT_EQ(hosts, std::set<int>{2});
    for (Machine* x : members) {
        EXPECT_FALSE(x->saw(Kind::SessionLost)) << "machine with p" << x->player;
        EXPECT_EQ(x->playerIds(), staying) << "machine with p" << x->player;
    }
}

// A member that lies in its counts or positions is closed; one that dials
// the host again with the right proof after its connection closed is taken
// back with the count of what the host had from it.
TEST(Session, TheHostChecksAMembersCountsAndProofs) {
    Machine host, member;
    host.session = Session::host("Counts", linkSettings(6, 1));
    ASSERT_TRUE(host.session);
    ASSERT_NE(host.session->createPlayer("h"), 0u);
    auto found = findSessionNamed(linkSettings(6, 2), {linkSettings(6, 1).localAddress}, "Counts", kWaitMs);
    ASSERT_TRUE(found);
    member.session = Session::join(*found, linkSettings(6, 2));
    ASSERT_TRUE(member.session);
    ASSERT_NE(member.session->createPlayer("m"), 0u);
    const std::string ready = makeTempDir() + "/ready";
    auto liar = startPeer("session_hostile.py", linkSettings(6, 1), {"miscount", ready, std::to_string(kTimeoutMs)},
                          120000);
    ASSERT_TRUE(waitUntil({&host, &member}, [&] { return liar.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    const ProcessResult r = liar.get();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto seen = results(r.out);
    for (const char* check : {"relinked", "future_closed", "dropped_refused", "jump_closed", "back_closed"}) {
        EXPECT_EQ(seen.count(check) ? seen.at(check) : "missing", "1") << check << "\n" << r.out;
    }
    // The honest members go on.
    host.drain();
    member.drain();
    EXPECT_FALSE(host.saw(Kind::SessionLost));
    EXPECT_FALSE(member.saw(Kind::SessionLost));
    EXPECT_TRUE(host.session->isHost());
}

// A member that acknowledges nothing keeps everything from being settled,
// so a hand-over numbers again what the members' outboxes still hold. A
// machine that joined after some of it was first numbered must pass over
// it then, as the others do: it was never that machine's to hear.
TEST(Session, ANewcomerHearsNothingOfWhatCameBeforeItWhenAHandOverNumbersItAgain) {
    const int test = 16;
    NetProgram hostProgram(linkSettings(test, 1), 0, linkSettings(test, 1).localAddress);
    Machine m[5];
    ASSERT_NO_FATAL_FAILURE(joinArena(test, m, 2, hostProgram, 5));
    Hostile sleeper(linkSettings(test, 1), "sleeper", kTimeoutMs);
    ASSERT_TRUE(sleeper.reached());
    const uint32_t sleepers = static_cast<uint32_t>(std::stoul(sleeper.said()));
    std::vector<Machine*> members{&m[2], &m[3], &m[4]};
    ASSERT_TRUE(waitUntil(members, [&] { return m[2].knows(sleepers) && m[3].knows(sleepers) && m[4].knows(sleepers); }));
    sleeper.tell(".pause");
    ASSERT_TRUE(waitUntil(members, [&] { return exists(sleeper.path(".paused")); }));

    constexpr int kBefore = 20;
    for (int i = 0; i < kBefore; ++i) ASSERT_TRUE(m[3].session->send(m[3].player, 0, "before " + std::to_string(i), true));
    const std::string last = "before " + std::to_string(kBefore - 1);
    ASSERT_TRUE(waitUntil(members, [&] { return m[2].saw(Kind::Message, m[3].player, last) && m[4].saw(Kind::Message, m[3].player, last); }));
    Machine newcomer;
    ASSERT_NO_FATAL_FAILURE(joinAs(newcomer, test, 5, "Arena"));
    std::vector<Machine*> all{&m[2], &m[3], &m[4], &newcomer};
    ASSERT_TRUE(waitUntil(all, [&] { return newcomer.knows(m[3].player) && m[3].knows(newcomer.player); }));

    hostProgram.kill();
    ASSERT_TRUE(waitUntil(all, [&] { return m[2].saw(Kind::HostMigrated); })) << describe(all);
    ASSERT_TRUE(m[3].session->send(m[3].player, 0, "after", true));
    EXPECT_TRUE(waitUntil(all, [&] { return newcomer.saw(Kind::Message, m[3].player, "after") && m[4].saw(Kind::Message, m[3].player, "after"); }))
        << describe(all);
    for (int i = 0; i < kBefore; ++i) {
        const std::string said = "before " + std::to_string(i);
        EXPECT_FALSE(newcomer.saw(Kind::Message, m[3].player, said)) << said;
    }
    sleeper.tell(".resume");
}

}  // namespace
