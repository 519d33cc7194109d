// A game of three machines in one process, each on its own loopback address:
// one member sends another large reliable messages while the receiver's
// program reads nothing for a while, so that what waits for it piles up in
// the sender; in one case the connection between the two is also cut from
// outside meanwhile. Every message arrives once and in order, or one of the
// two leaves the game for everyone and its program is told.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hostlayer/net/session.h"
#include "tests/hostlayer/session_game_machine.h"
#include "tests/hostlayer/session_hostile_peer.h"
#include "tests/hostlayer/session_test_support.h"

using namespace host::net;
using namespace session_test;
using Clock = std::chrono::steady_clock;
using Kind = SessionEvent::Kind;

namespace {

constexpr int kTimeoutMs = 2000;
// Generous: the suite may run under an emulator on two busy cores.
constexpr int kWaitMs = 30 * kTimeoutMs;
constexpr size_t kMessageSize = 32 * 1024;

SessionSettings busySettings(int test, int machine) {
    return settingsFor(test, machine, 97, 3, kTimeoutMs);
}

using Machine = GameMachine;

// The numbers the messages from `from` carried to `m`, in the order they came.
std::vector<uint32_t> numbersFrom(const Machine& m, uint32_t from) {
    std::vector<uint32_t> numbers;
    for (const SessionEvent& e : m.seen) {
        if (e.kind != Kind::Message || e.player != from || e.data.size() != kMessageSize) continue;
        uint32_t n;
        std::memcpy(&n, e.data.data(), sizeof n);
        numbers.push_back(n);
    }
    return numbers;
}

struct Busy {
    int test;  // keeps the addresses of the cases apart
    const char* name;
    int sender, receiver;  // machine numbers: 1 hosts, 2 and 3 are members
    int messages;          // of 32 KiB each
    bool cut;              // the connection between the two is cut while the receiver is busy
};

void PrintTo(const Busy& b, std::ostream* out) {
    *out << b.name;
}

class BusyMember : public testing::TestWithParam<Busy> {};

TEST_P(BusyMember, GetsEveryMessageInOrderOrOneOfTheTwoIsTold) {
    const Busy& b = GetParam();
    Machine m[4];  // m[k] is machine number k
    m[1].session = Session::host("Busy", busySettings(b.test, 1));
    ASSERT_TRUE(m[1].session);
    m[1].player = m[1].session->createPlayer("p1");
    for (int k = 2; k <= 3; ++k) {
        auto found = findSessionNamed(busySettings(b.test, k), {busySettings(b.test, 1).localAddress}, "Busy", kWaitMs);
        ASSERT_TRUE(found);
        m[k].session = Session::join(*found, busySettings(b.test, k));
        ASSERT_TRUE(m[k].session);
        m[k].player = m[k].session->createPlayer("p" + std::to_string(k));
        ASSERT_NE(m[k].player, 0u);
    }
    std::vector<Machine*> all{&m[1], &m[2], &m[3]};
    ASSERT_TRUE(waitUntil(all, kWaitMs, [&] {
        for (Machine* x : all) {
            for (Machine* y : all) {
                if (!x->knows(y->player)) return false;
            }
        }
        return true;
    }));

    Machine &sender = m[b.sender], &receiver = m[b.receiver];
    Machine& host = m[1];
    // The receiver's program reads nothing from here on, for a while.
    const std::vector<Machine*> awake{&host, &sender};
    std::string data(kMessageSize, 'm');
    int sent = 0;
    for (int i = 0; i < b.messages; ++i) {
        std::memcpy(data.data(), &i, sizeof i);
        // A program that makes its data a little at a time: some 6 MB a
        // second, which a link broken meanwhile keeps while it is mended.
        if (!sender.session->send(sender.player, receiver.player, data, true)) break;
        ++sent;
        if (i % 2 == 1) {
            host.drain();
            sender.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (b.cut) {
        // Cut while much of it still waits in the sender and in the sockets.
        const std::vector<int> link =
            socketsBetween(busySettings(b.test, b.sender).localAddress, busySettings(b.test, b.receiver).localAddress);
        ASSERT_EQ(link.size(), 1u);
        ASSERT_EQ(::shutdown(link[0], SHUT_RDWR), 0);
    }
    // Busy a while longer, long enough for the machines to mend the link or
    // give up on it.
    waitUntil(awake, 3 * kTimeoutMs, [] { return false; });

    // The receiver reads again, until it has everything or one of the two
    // has left for everyone and was told.
    auto gone = [&](Machine& x) {
        for (Machine* y : all) {
            if (y != &x && y->knows(x.player)) return false;
        }
        return x.saw(Kind::SessionLost);
    };
    ASSERT_TRUE(waitUntil(all, kWaitMs, [&] {
        return gone(sender) || gone(receiver) || static_cast<int>(numbersFrom(receiver, sender.player).size()) >= sent;
    })) << b.name << ": the receiver got " << numbersFrom(receiver, sender.player).size() << " of " << sent;
    // Whatever came, came once and in order, with no gap.
    const std::vector<uint32_t> got = numbersFrom(receiver, sender.player);
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i], i) << b.name << ": message " << i << " of " << got.size();
    }
    if (gone(sender) || gone(receiver)) {
        // The one that left is the only machine told; the others go on.
        Machine& leaver = gone(sender) ? sender : receiver;
        for (Machine* x : all) {
            if (x != &leaver) {
                EXPECT_FALSE(x->saw(Kind::SessionLost)) << b.name;
            }
        }
    } else {
        EXPECT_EQ(static_cast<int>(got.size()), sent) << b.name;
        EXPECT_EQ(sent, b.messages) << b.name;
        for (Machine* x : all) {
            EXPECT_FALSE(x->saw(Kind::SessionLost)) << b.name;
        }
    }
    if (b.cut) {
        // Within what a link keeps unacknowledged: mended whole, nobody left.
        EXPECT_EQ(static_cast<int>(got.size()), b.messages) << b.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Session, BusyMember,
    testing::Values(
        // 40 MiB: far more than waits anywhere for a busy receiver.
        Busy{0, "the later joiner floods the earlier one", 3, 2, 1250, false},
        Busy{1, "the earlier joiner floods the later one", 2, 3, 1250, false},
        // 6 MiB, of which much is still in the sender and the sockets when cut.
        Busy{2, "cut while the receiver is busy", 3, 2, 200, true}),
    [](const testing::TestParamInfo<Busy>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        }
        return name;
    });


// Machine `k` of test `test` joins the game of `m[1]`, with a player.
bool joinAs(Machine* m, int test, int k) {
    auto found = findSessionNamed(busySettings(test, k), {busySettings(test, 1).localAddress}, "Busy", kWaitMs);
    if (!found) return false;
    m[k].session = Session::join(*found, busySettings(test, k));
    if (!m[k].session) return false;
    m[k].player = m[k].session->createPlayer("p" + std::to_string(k));
    return m[k].player != 0;
}

// The host sends machine 2, whose program reads nothing from here on, more
// than waits for a program (6 MiB), with the rest behind it.
void fillBusyMember(Machine* m) {
    std::string data(kMessageSize, 'm');
    for (int i = 0; i < 192; ++i) {
        std::memcpy(data.data(), &i, sizeof i);
        ASSERT_TRUE(m[1].session->send(m[1].player, m[2].player, data, true));
    }
}

// A machine joins while a member's program reads nothing and the host's
// messages have filled what waits for it, with more still on the way: the
// newcomer and the busy member link all the same, and nobody leaves. In the
// second case the host dropped another machine (3) for a broken rule just
// before, which keeps its own link with the busy member open, so that the
// busy member learns of it only from the host's word behind the messages:
// the newcomer must not be taken for the machine that had its number.
void newcomerLinksWithBusyMember(int test, bool oneDropped) {
    Machine m[5];
    m[1].session = Session::host("Busy", busySettings(test, 1));
    ASSERT_TRUE(m[1].session);
    m[1].player = m[1].session->createPlayer("p1");
    ASSERT_TRUE(joinAs(m, test, 2));
    std::unique_ptr<Hostile> dropped;
    uint32_t itsPlayer = 0;
    if (oneDropped) {
        dropped = std::make_unique<Hostile>(busySettings(test, 1), "lingers", kTimeoutMs);
        ASSERT_TRUE(dropped->reached());
        itsPlayer = static_cast<uint32_t>(std::stoul(dropped->said()));
    }
    ASSERT_TRUE(waitUntil({&m[1], &m[2]}, kWaitMs, [&] {
        return m[1].knows(m[2].player) && m[2].knows(m[1].player) && (!itsPlayer || m[2].knows(itsPlayer));
    }));
    fillBusyMember(m);
    if (oneDropped) {
        dropped->tell(".break");
        ASSERT_TRUE(waitUntil({&m[1]}, kWaitMs, [&] { return !m[1].knows(itsPlayer); }));
    }
    ASSERT_TRUE(joinAs(m, test, 4));
    // Machine 2's program still reads nothing, for several time-outs.
    const std::vector<Machine*> awake{&m[1], &m[4]};
    EXPECT_TRUE(waitUntil(awake, kWaitMs, [&] {
        return (m[4].knows(m[2].player) && m[2].knows(m[4].player)) || m[4].saw(Kind::SessionLost);
    }));
    waitUntil(awake, 3 * kTimeoutMs, [] { return false; });
    const std::vector<Machine*> all{&m[1], &m[2], &m[4]};
    ASSERT_TRUE(waitUntil(all, kWaitMs, [&] {
        return static_cast<int>(numbersFrom(m[2], m[1].player).size()) >= 192 && m[2].saw(Kind::PlayerCreated, m[4].player);
    })) << "machine 2 got " << numbersFrom(m[2], m[1].player).size() << " of 192 messages";
    for (Machine* x : all) {
        EXPECT_FALSE(x->saw(Kind::SessionLost));
        for (Machine* y : all) EXPECT_TRUE(x->knows(y->player));
    }
}

TEST(SessionBusyMemberAndNewcomer, LinkWhileTheHostsMessagesWait) {
    newcomerLinksWithBusyMember(3, false);
}

TEST(SessionBusyMemberAndNewcomer, LinkWhileWordOfADroppedMachineWaitsBehindTheHostsMessages) {
    newcomerLinksWithBusyMember(5, true);
}

// The host's program reads nothing while a member sends it more than waits
// for a program, then asks for a second player: the host answers the
// request within the member's time-out, though it comes behind the
// messages, and the messages still come first, whole and in order.
TEST(SessionBusyHost, AnswersAMembersRequestBehindItsMessages) {
    const int test = 4;
    Machine m[3];
    m[1].session = Session::host("Busy", busySettings(test, 1));
    ASSERT_TRUE(m[1].session);
    m[1].player = m[1].session->createPlayer("p1");
    auto found = findSessionNamed(busySettings(test, 2), {busySettings(test, 1).localAddress}, "Busy", kWaitMs);
    ASSERT_TRUE(found);
    m[2].session = Session::join(*found, busySettings(test, 2));
    ASSERT_TRUE(m[2].session);
    m[2].player = m[2].session->createPlayer("p2");
    ASSERT_NE(m[2].player, 0u);
    ASSERT_TRUE(waitUntil({&m[1], &m[2]}, kWaitMs, [&] { return m[1].knows(m[2].player) && m[2].knows(m[1].player); }));

    // 9 MiB: twice what waits for a busy program.
    constexpr int kMessages = 288;
    std::string data(kMessageSize, 'm');
    for (int i = 0; i < kMessages; ++i) {
        std::memcpy(data.data(), &i, sizeof i);
        ASSERT_TRUE(m[2].session->send(m[2].player, m[1].player, data, true));
    }
    const uint32_t second = m[2].session->createPlayer("p2b");
    EXPECT_NE(second, 0u) << "the busy host did not answer the request";

    ASSERT_TRUE(waitUntil({&m[1], &m[2]}, kWaitMs, [&] {
        return static_cast<int>(numbersFrom(m[1], m[2].player).size()) >= kMessages && (!second || m[1].knows(second));
    })) << "the host got " << numbersFrom(m[1], m[2].player).size() << " of " << kMessages << " messages";
    const std::vector<uint32_t> got = numbersFrom(m[1], m[2].player);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], i);
    if (second) EXPECT_TRUE(m[1].saw(Kind::PlayerCreated, second));
    for (int k = 1; k <= 2; ++k) EXPECT_FALSE(m[k].saw(Kind::SessionLost));
}

}  // namespace
