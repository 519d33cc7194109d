// A game in one process, each machine on its own loopback address: one member
// sends large reliable messages while another member's program reads
// nothing for a while (or a member that is a script reads and acknowledges
// nothing), so that what waits for it piles up at the host; in one case its
// connection to the host is also cut meanwhile. The sender always stays;
// every machine that stays gets every message once and in order; the busy
// one gets them all too, or leaves the game for everyone and is told.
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

// A message of `size` bytes that starts with its number.
std::string numbered(uint32_t i, size_t size) {
    std::string data(size, 'm');
    std::memcpy(data.data(), &i, sizeof i);
    return data;
}

// Machine `k` of test `test` joins the game of `m[1]`, with a player.
bool joinAs(Machine* m, int test, int k) {
    auto found = findSessionNamed(busySettings(test, k), {busySettings(test, 1).localAddress}, "Busy", kWaitMs);
    if (!found) return false;
    m[k].session = Session::join(*found, busySettings(test, k));
    if (!m[k].session) return false;
    m[k].player = m[k].session->createPlayer("p" + std::to_string(k));
    return m[k].player != 0;
}

struct Busy {
    int test;  // keeps the addresses of the cases apart
    const char* name;
    int sender, receiver;  // machine numbers: 1 hosts, 2 to 4 are members
    int messages;
    size_t size;           // of each message
    bool toAll;            // sent to everyone, or to the receiver's player
    bool cut;              // the receiver's connection to the host is cut while it is busy
};

void PrintTo(const Busy& b, std::ostream* out) {
    *out << b.name;
}

class BusyMember : public testing::TestWithParam<Busy> {};

TEST_P(BusyMember, GetsEveryMessageInOrderOrAloneIsTold) {
    const Busy& b = GetParam();
    Machine m[5];  // m[k] is machine number k
    m[1].session = Session::host("Busy", busySettings(b.test, 1));
    ASSERT_TRUE(m[1].session);
    m[1].player = m[1].session->createPlayer("p1");
    for (int k = 2; k <= 4; ++k) ASSERT_TRUE(joinAs(m, b.test, k));
    std::vector<Machine*> all{&m[1], &m[2], &m[3], &m[4]};
    ASSERT_TRUE(waitUntil(all, kWaitMs, [&] {
        for (Machine* x : all) {
            for (Machine* y : all) {
                if (!x->knows(y->player)) return false;
            }
        }
        return true;
    }));

    Machine &sender = m[b.sender], &receiver = m[b.receiver];
    // The receiver's program reads nothing from here on, for a while.
    std::vector<Machine*> awake;
    for (Machine* x : all) {
        if (x != &receiver) awake.push_back(x);
    }
    int sent = 0;
    for (int i = 0; i < b.messages; ++i) {
        // A program that makes its data a little at a time.
        if (!sender.session->send(sender.player, b.toAll ? 0 : receiver.player, numbered(i, b.size), true)) break;
        ++sent;
        if (i % 2 == 1) waitUntil(awake, 10, [] { return false; });
    }
    if (b.cut) {
        // Cut while much of it still waits at the host and in the sockets.
        const std::vector<int> link =
            socketsBetween(busySettings(b.test, b.receiver).localAddress, busySettings(b.test, 1).localAddress);
        ASSERT_EQ(link.size(), 1u);
        ASSERT_EQ(::shutdown(link[0], SHUT_RDWR), 0);
    }
    // Busy a while longer, long enough for the machines to mend the
    // connection or give up on it.
    waitUntil(awake, 3 * kTimeoutMs, [] { return false; });

    // The receiver reads again, until it has everything or it has left for
    // everyone and was told.
    auto gone = [&](Machine& x) {
        for (Machine* y : all) {
            if (y != &x && y->knows(x.player)) return false;
        }
        return x.saw(Kind::SessionLost);
    };
    auto everyoneHasAll = [&] {
        for (Machine* x : all) {
            const bool addressed = x == &receiver || (b.toAll && x != &sender);
            if (addressed && !(x == &receiver && gone(receiver)) &&
                static_cast<int>(numbersFrom(*x, sender.player, b.size).size()) < sent)
                return false;
        }
        return true;
    };
    ASSERT_TRUE(waitUntil(all, kWaitMs, [&] { return gone(sender) || everyoneHasAll(); }))
        << b.name << ": the receiver got " << numbersFrom(receiver, sender.player, b.size).size() << " of " << sent
        << describe(all);
    EXPECT_FALSE(gone(sender)) << b.name << ": the sender lost its place";
    EXPECT_EQ(sent, b.messages) << b.name << ": the sender could not send it all" << describe(all);
    for (Machine* x : all) {
        if (x == &sender || (x != &receiver && !b.toAll)) continue;
        // Whatever came, came once and in order, with no gap; all of it but
        // where the receiver left.
        const std::vector<int> got = numbersFrom(*x, sender.player, b.size);
        if (x == &receiver && gone(receiver)) {
            EXPECT_EQ(got, upTo(static_cast<int>(got.size()))) << b.name;
        } else {
            EXPECT_EQ(got, upTo(sent)) << b.name << " machine with p" << x->player;
        }
        if (x != &receiver) {
            EXPECT_FALSE(x->saw(Kind::SessionLost)) << b.name << " machine with p" << x->player;
        }
    }
    if (b.cut || b.messages * b.size < (48u << 20)) {
        // Within what a program and the host may keep: all of it, nobody left.
        EXPECT_FALSE(gone(receiver)) << b.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Session, BusyMember,
    testing::Values(
        // 40 MiB: more than waits in sockets, less than a program may leave untaken.
        Busy{0, "the later joiner floods the earlier one", 3, 2, 1250, kMessageSize, false, false},
        Busy{1, "the earlier joiner floods the later one", 2, 3, 1250, kMessageSize, false, false},
        // 6 MiB, of which much is still at the host and in the sockets when cut.
        Busy{2, "cut while the receiver is busy", 3, 2, 200, kMessageSize, false, true},
        // 30 MB, to the first joiner or to everyone.
        Busy{6, "600 large messages to the first joiner", 4, 2, 600, 50000, false, false},
        Busy{7, "600 large messages to everyone while the first joiner is busy", 4, 2, 600, 50000, true, false}),
    [](const testing::TestParamInfo<Busy>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        }
        return name;
    });

struct Sleeper {
    const char* name;
    int test;
    const char* attack;  // sleeper: it beats meanwhile; sleepermute: it falls silent too
    bool toAll;
};

void PrintTo(const Sleeper& s, std::ostream* out) {
    *out << s.name;
}

class SleepingMember : public testing::TestWithParam<Sleeper> {};

// The first member to join (tests/e2e/peers/session_hostile.py) reads and
// acknowledges nothing while a later member sends 600 messages of 50,000
// bytes: the sender stays, everyone else gets all of it in order, and the
// sleeper got all of it too or was dropped, the others seeing it go.
TEST_P(SleepingMember, TheSenderStaysAndTheOthersGetItAll) {
    const Sleeper& s = GetParam();
    constexpr int kMessages = 600;
    constexpr size_t kSize = 50000;
    Machine m[5];
    m[1].session = Session::host("Busy", busySettings(s.test, 1));
    ASSERT_TRUE(m[1].session);
    m[1].player = m[1].session->createPlayer("p1");
    Hostile sleeper(busySettings(s.test, 1), s.attack, kTimeoutMs);
    ASSERT_TRUE(sleeper.reached());
    const uint32_t sleepers = static_cast<uint32_t>(std::stoul(sleeper.said()));
    for (int k = 3; k <= 4; ++k) ASSERT_TRUE(joinAs(m, s.test, k));
    std::vector<Machine*> all{&m[1], &m[3], &m[4]};
    ASSERT_TRUE(waitUntil(all, kWaitMs, [&] {
        for (Machine* x : all) {
            if (!x->knows(sleepers) || !x->knows(m[3].player) || !x->knows(m[4].player)) return false;
        }
        return true;
    }));
    sleeper.tell(".pause");
    ASSERT_TRUE(waitUntil(all, kWaitMs, [&] { return exists(sleeper.path(".paused")); }));

    Machine& sender = m[4];
    int sent = 0;
    for (int i = 0; i < kMessages; ++i) {
        if (!sender.session->send(sender.player, s.toAll ? 0 : sleepers, numbered(i, kSize), true)) break;
        ++sent;
        if (i % 4 == 3) waitUntil(all, 10, [] { return false; });
    }
    // A send fails only when the sleeper's player is gone: dropped for its silence.
    EXPECT_TRUE(sent == kMessages || !m[4].knows(sleepers)) << s.name << ": the sender could not send it all";
    std::vector<Machine*> receivers{&m[1], &m[3]};
    if (s.toAll) {
        EXPECT_TRUE(waitUntil(all, kWaitMs, [&] {
            for (Machine* x : receivers) {
                if (static_cast<int>(numbersFrom(*x, sender.player, kSize).size()) < sent) return false;
            }
            return true;
        })) << s.name;
        for (Machine* x : receivers) EXPECT_EQ(numbersFrom(*x, sender.player, kSize), upTo(sent)) << s.name;
    }
    // Asleep past a few time-outs.
    waitUntil(all, 3 * kTimeoutMs, [] { return false; });
    sleeper.tell(".resume");
    const auto seen = sleeper.finish();
    for (Machine* x : all) {
        x->drain();
        EXPECT_FALSE(x->saw(Kind::SessionLost)) << s.name << " machine with p" << x->player;
    }
    EXPECT_TRUE(m[1].session->isHost());
    EXPECT_TRUE(m[1].knows(sender.player) && m[3].knows(sender.player)) << s.name << ": the sender lost its place";
    EXPECT_EQ(seen.at("in_order"), "1") << s.name;
    if (seen.at("dropped") == "1") {
        EXPECT_TRUE(waitUntil(all, kWaitMs, [&] {
            for (Machine* x : all) {
                if (x->knows(sleepers)) return false;
            }
            return true;
        })) << s.name << ": the sleeper was dropped but the others still know it";
    } else {
        EXPECT_EQ(seen.at("got"), std::to_string(sent)) << s.name;
        EXPECT_EQ(sent, kMessages) << s.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Session, SleepingMember,
                         testing::Values(Sleeper{"BeatsButReadsNothing", 8, "sleeper", true},
                                         Sleeper{"FallsSilent", 9, "sleepermute", false}),
                         [](const testing::TestParamInfo<Sleeper>& info) { return std::string(info.param.name); });

// The host sends machine 2, whose program reads nothing from here on, more
// than waits in the sockets (6 MiB), with the rest behind it.
void fillBusyMember(Machine* m) {
    for (int i = 0; i < 192; ++i) ASSERT_TRUE(m[1].session->send(m[1].player, m[2].player, numbered(i, kMessageSize), true));
}

// A machine joins while a member's program reads nothing and the host's
// messages to it wait, with more still on the way: the busy member hears of
// the newcomer's player behind all of them, and nobody leaves.
TEST(SessionBusyMemberAndNewcomer, TheNewcomerIsHeardBehindTheHostsMessages) {
    const int test = 3;
    Machine m[5];
    m[1].session = Session::host("Busy", busySettings(test, 1));
    ASSERT_TRUE(m[1].session);
    m[1].player = m[1].session->createPlayer("p1");
    ASSERT_TRUE(joinAs(m, test, 2));
    ASSERT_TRUE(waitUntil({&m[1], &m[2]}, kWaitMs, [&] { return m[1].knows(m[2].player) && m[2].knows(m[1].player); }));
    fillBusyMember(m);
    ASSERT_TRUE(joinAs(m, test, 4));
    // Machine 2's program still reads nothing, for several time-outs.
    const std::vector<Machine*> awake{&m[1], &m[4]};
    EXPECT_TRUE(waitUntil(awake, kWaitMs, [&] { return m[4].knows(m[2].player) || m[4].saw(Kind::SessionLost); }));
    waitUntil(awake, 3 * kTimeoutMs, [] { return false; });
    const std::vector<Machine*> all{&m[1], &m[2], &m[4]};
    ASSERT_TRUE(waitUntil(all, kWaitMs, [&] {
        return numbersFrom(m[2], m[1].player, kMessageSize).size() >= 192 && m[2].saw(Kind::PlayerCreated, m[4].player);
    })) << "machine 2 got " << numbersFrom(m[2], m[1].player, kMessageSize).size() << " of 192 messages";
    EXPECT_EQ(numbersFrom(m[2], m[1].player, kMessageSize), upTo(192));
    for (Machine* x : all) {
        EXPECT_FALSE(x->saw(Kind::SessionLost));
        for (Machine* y : all) EXPECT_TRUE(x->knows(y->player));
    }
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
        return static_cast<int>(numbersFrom(m[1], m[2].player, kMessageSize).size()) >= kMessages &&
               (!second || m[1].saw(Kind::PlayerCreated, second));
    })) << "the host got " << numbersFrom(m[1], m[2].player, kMessageSize).size() << " of " << kMessages << " messages";
    const std::vector<int> got = numbersFrom(m[1], m[2].player, kMessageSize);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], static_cast<int>(i));
    if (second) EXPECT_TRUE(m[1].knows(second));
    for (int k = 1; k <= 2; ++k) EXPECT_FALSE(m[k].saw(Kind::SessionLost));
}

struct Flood {
    const char* name;
    int test;
    int senders;   // members that send at once, each
    int messages;  // of 1 MB to the host's player
};

void PrintTo(const Flood& f, std::ostream* out) {
    *out << f.name;
}

class HostFlooded : public testing::TestWithParam<Flood> {};

// A host whose program takes nothing for a while (longer than the time-out)
// while members send it 1 MB reliable messages, far more than a program may
// leave untaken, then takes everything: what the host took waits for its
// program, and the rest waits in the members' connections and outboxes.
// Nobody leaves; every message arrives, in order.
TEST_P(HostFlooded, StaysAndGetsEveryMessageInOrder) {
    const Flood& f = GetParam();
    constexpr size_t kSize = 1000000;
    Machine m[5];
    m[1].session = Session::host("Busy", busySettings(f.test, 1));
    ASSERT_TRUE(m[1].session);
    m[1].player = m[1].session->createPlayer("p1");
    std::vector<Machine*> all{&m[1]};
    for (int k = 2; k <= f.senders + 1; ++k) {
        ASSERT_TRUE(joinAs(m, f.test, k));
        all.push_back(&m[k]);
    }
    ASSERT_TRUE(waitUntil(all, kWaitMs, [&] {
        for (Machine* x : all) {
            if (!m[1].knows(x->player) || !x->knows(m[1].player)) return false;
        }
        return true;
    }));

    std::vector<Machine*> senders(all.begin() + 1, all.end());
    for (int i = 0; i < f.messages; ++i) {
        for (Machine* x : senders) ASSERT_TRUE(x->session->send(x->player, m[1].player, numbered(i, kSize), true));
    }
    // Only the members' programs read.
    waitUntil(senders, 3 * kTimeoutMs, [] { return false; });
    ASSERT_TRUE(waitUntil(all, kWaitMs, [&] {
        for (Machine* x : senders) {
            if (static_cast<int>(numbersFrom(m[1], x->player, kSize).size()) < f.messages) return m[1].saw(Kind::SessionLost);
        }
        return true;
    })) << f.name << describe(all);
    for (Machine* x : senders) {
        EXPECT_EQ(numbersFrom(m[1], x->player, kSize), upTo(f.messages)) << f.name << " from p" << x->player;
        EXPECT_TRUE(m[1].knows(x->player)) << f.name;
    }
    EXPECT_TRUE(m[1].session->isHost()) << f.name;
    for (Machine* x : all) EXPECT_FALSE(x->saw(Kind::SessionLost)) << f.name << " machine with p" << x->player;
}

INSTANTIATE_TEST_SUITE_P(
    SessionBusyHost, HostFlooded,
    testing::Values(
        // 72 MB: more than the 64 MiB a program may leave, from one member.
        Flood{"OneMember", 10, 1, 72},
        // 32 MB each: together far past it, each within it.
        Flood{"ThreeMembersAtOnce", 12, 3, 32}),
    [](const testing::TestParamInfo<Flood>& info) { return std::string(info.param.name); });

// One member floods the game with unreliable 1 MB messages while the host's
// program and another member's take nothing: what they leave untaken grows
// only to a share of the bound, the rest is dropped. Nobody leaves, and the
// idle member still reads its host: its program gets a player id.
TEST(SessionBusyHost, UnreliableFloodMakesNobodyLeaveOrStopReading) {
    const int test = 11;
    constexpr int kMessages = 160;
    constexpr size_t kSize = 1000000;
    Machine m[4];
    m[1].session = Session::host("Busy", busySettings(test, 1));
    ASSERT_TRUE(m[1].session);
    m[1].player = m[1].session->createPlayer("p1");
    for (int k = 2; k <= 3; ++k) ASSERT_TRUE(joinAs(m, test, k));
    std::vector<Machine*> all{&m[1], &m[2], &m[3]};
    ASSERT_TRUE(waitUntil(all, kWaitMs, [&] {
        for (Machine* x : all) {
            for (Machine* y : all) {
                if (!x->knows(y->player)) return false;
            }
        }
        return true;
    }));

    // At a pace the sockets keep up with: a member drops an unreliable
    // message while its connection holds a megabyte.
    for (int i = 0; i < kMessages; ++i) {
        ASSERT_TRUE(m[2].session->send(m[2].player, 0, numbered(i, kSize), false));
        waitUntil({&m[2]}, 10, [] { return false; });
    }
    waitUntil({&m[2]}, 2 * kTimeoutMs, [] { return false; });
    EXPECT_NE(m[3].session->createPlayer("p3b"), 0u) << "the idle member no longer reads its host";
    ASSERT_TRUE(m[2].session->send(m[2].player, 0, "after", true));
    EXPECT_TRUE(waitUntil(all, kWaitMs, [&] {
        return m[1].saw(Kind::Message, m[2].player, "after") && m[3].saw(Kind::Message, m[2].player, "after");
    })) << describe(all);
    for (Machine* x : all) EXPECT_FALSE(x->saw(Kind::SessionLost)) << "machine with p" << x->player;
    EXPECT_TRUE(m[1].session->isHost());
    for (int k : {1, 3}) {
        const std::vector<int> got = numbersFrom(m[k], m[2].player, kSize);
        // Half of the 64 MiB bound, in messages of a megabyte.
        EXPECT_LE(got.size(), 34u) << "machine " << k;
        for (size_t i = 1; i < got.size(); ++i) EXPECT_LT(got[i - 1], got[i]) << "machine " << k;
    }
}

}  // namespace
