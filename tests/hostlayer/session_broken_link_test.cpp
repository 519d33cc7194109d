// A running game of four machines in one process, each on its own loopback
// address, in which the connection between two members (machines 2 and 3) is
// cut from outside the session code; then the host leaves. The link comes
// back, or one of the two leaves for everyone, and exactly one machine takes
// over: no machine plays on in a half of the game that the others left.
// Likewise when a member's connection to the host is cut (the member leaves,
// the host stays), or the host's program is killed (the lowest-numbered
// member takes over).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hostlayer/net/session.h"
#include "tests/hostlayer/session_game_machine.h"
#include "tests/hostlayer/session_test_support.h"
#include "tests/support/checked_spawn.h"
#include "tests/support/net_peer_spawn.h"
#include "tests/support/process_runner.h"

using namespace host::net;
using namespace session_test;
using Clock = std::chrono::steady_clock;
using Kind = SessionEvent::Kind;

namespace {

constexpr int kTimeoutMs = 2000;
// Generous: the suite may run under an emulator on two busy cores.
constexpr int kWaitMs = 8 * kTimeoutMs;

SessionSettings linkSettings(int test, int machine) {
    return settingsFor(test, machine, 211, 5, kTimeoutMs);
}

// What names a socket whatever descriptor number holds it.
std::string identityOf(int fd) {
    char target[64] = {};
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return ::readlink(path.c_str(), target, sizeof target - 1) > 0 ? target : "";
}

bool stillOpen(const std::string& socket) {
    DIR* dir = ::opendir("/proc/self/fd");
    bool open = false;
    while (dirent* e = dir ? ::readdir(dir) : nullptr) {
        if (e->d_name[0] != '.' && identityOf(std::atoi(e->d_name)) == socket) open = true;
    }
    if (dir) ::closedir(dir);
    return open;
}

using Machine = GameMachine;

// Waits until `done` holds, draining every machine's events meanwhile.
template <typename Done>
bool waitUntil(const std::vector<Machine*>& machines, Done done) {
    return session_test::waitUntil(machines, kWaitMs, done);
}

struct Cut {
    int test;  // keeps the addresses of the cases apart
    const char* name;
    int from, to;  // the cut connection: `from` joined later and dialled `to`
    bool closeListener;     // the listener of `to` is gone when the link breaks
    bool listenerBack;      // and comes back within the time-out
    int floodMiB;           // sent to `from` meanwhile, in 64 KiB messages
    bool hostLeavesAtOnce;  // the host leaves before anyone could decide
    int leaves;             // the outcome: the machine that leaves (-1: either end), or 0 when the link is mended
};

void PrintTo(const Cut& cut, std::ostream* out) {
    *out << cut.name;
}

// A game of four with a player each, every machine knowing every player:
// m[1] hosts, m[k] is machine number k.
void playFour(int test, Machine (&m)[5]) {
    m[1].session = Session::host("Cut", linkSettings(test, 1));
    ASSERT_TRUE(m[1].session);
    m[1].player = m[1].session->createPlayer("p1");
    for (int k = 2; k <= 4; ++k) {
        auto found = findSessionNamed(linkSettings(test, k), {linkSettings(test, 1).localAddress}, "Cut", kWaitMs);
        ASSERT_TRUE(found);
        m[k].session = Session::join(*found, linkSettings(test, k));
        ASSERT_TRUE(m[k].session);
        m[k].player = m[k].session->createPlayer("p" + std::to_string(k));
        ASSERT_NE(m[k].player, 0u);
    }
    const std::set<uint32_t> everyone{m[1].player, m[2].player, m[3].player, m[4].player};
    ASSERT_TRUE(waitUntil({&m[1], &m[2], &m[3], &m[4]}, [&] {
        for (int k = 1; k <= 4; ++k) {
            if (m[k].playerIds() != everyone) return false;
        }
        return true;
    }));
}

// The i-th message of a flood: its number, then filler to 64 KiB.
std::string chunk(int i) {
    std::string data = std::to_string(i) + ":";
    data.resize(64 * 1024, 'x');
    return data;
}

// The flood's messages that `to` got from `from`, in order.
std::vector<std::string> chunksFrom(const Machine& to, uint32_t from) {
    std::vector<std::string> chunks;
    for (const auto& e : to.seen) {
        if (e.kind == Kind::Message && e.player == from && e.data.size() == 64 * 1024) chunks.push_back(e.data);
    }
    return chunks;
}

class BrokenLink : public testing::TestWithParam<Cut> {};

TEST_P(BrokenLink, MendedOrOneLeavesForEveryone) {
    const Cut& cut = GetParam();
    const int test = cut.test;
    Machine m[5];
    ASSERT_NO_FATAL_FAILURE(playFour(test, m));
    std::vector<Machine*> all{&m[1], &m[2], &m[3], &m[4]};
    const std::set<uint32_t> everyone{m[1].player, m[2].player, m[3].player, m[4].player};

    const uint32_t ipFrom = linkSettings(test, cut.from).localAddress, ipTo = linkSettings(test, cut.to).localAddress;
    std::unique_ptr<ClosedListener> listener;
    if (cut.closeListener) listener = std::make_unique<ClosedListener>(ipTo, kWaitMs);
    // One socket each way between the two.
    const std::vector<int> link = socketsBetween(ipFrom, ipTo), otherEnd = socketsBetween(ipTo, ipFrom);
    ASSERT_EQ(link.size(), 1u);
    ASSERT_EQ(otherEnd.size(), 1u);
    const std::string ends[] = {identityOf(link[0]), identityOf(otherEnd[0])};
    Machine &dialler = m[cut.from], &dialled = m[cut.to];
    ASSERT_EQ(::shutdown(link[0], SHUT_RDWR), 0);
    // Once both machines have closed their end of the cut connection, what
    // they send is no longer in flight on it, and must arrive.
    auto bothNoticed = [&] {
        return waitUntil(all, [&] { return !stillOpen(ends[0]) && !stillOpen(ends[1]); });
    };

    if (cut.hostLeavesAtOnce) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        m[1].session.reset();
        all.erase(all.begin());
    } else if (cut.listenerBack) {
        ASSERT_TRUE(bothNoticed());
        EXPECT_TRUE(dialler.session->send(dialler.player, dialled.player, "to one while cut", true));
        EXPECT_TRUE(dialled.session->send(dialled.player, 0, "to all while cut", true));
        // Past what may wait unacknowledged the dialler would miss part
        // of it, so the link must not come back; below, all of it comes.
        for (int i = 0; i < cut.floodMiB * 16; ++i) dialled.session->send(dialled.player, dialler.player, chunk(i), true);
        listener->reopen();
    }

    // A negative outcome: either machine of the cut link may be the one to
    // leave (the host decides while the listener may still be closed).
    Machine* leaver = cut.leaves > 0 ? &m[cut.leaves] : nullptr;
    if (cut.leaves < 0) {
        waitUntil(all, [&] { return dialler.saw(Kind::SessionLost) || dialled.saw(Kind::SessionLost); });
        leaver = dialled.saw(Kind::SessionLost) ? &dialled : &dialler;
    }
    if (leaver) {
        // Everyone hears that it left, and it hears that its session is lost.
        ASSERT_TRUE(waitUntil(all, [&] {
            for (Machine* x : all) {
                if (x != leaver && x->playerIds().count(leaver->player)) return false;
            }
            return leaver->saw(Kind::SessionLost);
        })) << cut.name;
        for (Machine* x : all) {
            if (x != leaver) {
                EXPECT_FALSE(x->saw(Kind::SessionLost)) << cut.name;
            }
        }
    } else {
        if (!cut.listenerBack) {
            ASSERT_TRUE(bothNoticed());
            EXPECT_TRUE(dialler.session->send(dialler.player, dialled.player, "to one while cut", true));
            EXPECT_TRUE(dialled.session->send(dialled.player, 0, "to all while cut", true));
        }
        ASSERT_TRUE(waitUntil(all, [&] {
            for (Machine* x : all) {
                if (x != &dialled && !x->saw(Kind::Message, dialled.player, "to all while cut")) return false;
            }
            return dialled.saw(Kind::Message, dialler.player, "to one while cut") &&
                   chunksFrom(dialler, dialled.player).size() == static_cast<size_t>(cut.floodMiB * 16);
        })) << cut.name;
        const std::vector<std::string> chunks = chunksFrom(dialler, dialled.player);
        for (size_t i = 0; i < chunks.size(); ++i) ASSERT_EQ(chunks[i], chunk(static_cast<int>(i))) << cut.name;
        // Past the time-out nobody has given up on anyone.
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * kTimeoutMs));
        for (Machine* x : all) {
            x->drain();
            EXPECT_EQ(x->playerIds(), everyone) << cut.name;
            EXPECT_FALSE(x->saw(Kind::SessionLost)) << cut.name;
        }
    }

    if (!cut.hostLeavesAtOnce) {
        m[1].session.reset();
        all.erase(all.begin());
    }
    // Exactly one machine takes over, the earliest joiner that stays, and
    // the rest follow it.
    std::vector<Machine*> staying;
    for (Machine* x : all) {
        if (x != leaver) staying.push_back(x);
    }
    Machine& successor = *staying.front();
    ASSERT_TRUE(waitUntil(all, [&] { return successor.saw(Kind::HostMigrated); })) << cut.name;
    // The successor's check that everyone follows it runs two time-outs.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kTimeoutMs));
    std::set<uint32_t> left;
    for (Machine* x : staying) left.insert(x->player);
    for (Machine* x : all) x->drain();
    for (Machine* x : staying) {
        EXPECT_FALSE(x->saw(Kind::SessionLost)) << cut.name << " machine with p" << x->player;
        EXPECT_EQ(x->session->isHost(), x == &successor) << cut.name;
        EXPECT_EQ(x->playerIds(), left) << cut.name;
        EXPECT_EQ(x->count(Kind::HostMigrated), x == &successor ? 1 : 0) << cut.name;
    }
    if (leaver) {
        EXPECT_TRUE(leaver->saw(Kind::SessionLost)) << cut.name;
    }
    // The new host still hears every machine that stayed.
    for (Machine* x : staying) {
        if (x != &successor) {
            EXPECT_TRUE(x->session->send(x->player, successor.player, "after", true));
        }
    }
    EXPECT_TRUE(waitUntil(all, [&] {
        for (Machine* x : staying) {
            if (x != &successor && !successor.saw(Kind::Message, x->player, "after")) return false;
        }
        return true;
    })) << cut.name;
}

INSTANTIATE_TEST_SUITE_P(
    Session, BrokenLink,
    testing::Values(Cut{0, "redialled at once", 3, 2, false, false, 0, false, 0},
                    Cut{1, "listener back within the time-out", 3, 2, true, true, 0, false, 0},
                    // A burst while the link is down waits, whole, for the
                    // mended link.
                    Cut{6, "listener back after a 5 MiB burst", 3, 2, true, true, 5, false, 0},
                    // Too much to mend: one of the two leaves, the dialler, or the
                    // dialled when the host finds its listener still closed.
                    Cut{2, "listener back but too much was sent meanwhile", 3, 2, true, true, 16, false, -1},
                    // The host finds the listener gone too: nobody could
                    // link with that machine, so it is the one to leave.
                    Cut{3, "listener never back: its machine leaves", 3, 2, true, false, 0, false, 2},
                    Cut{4, "host leaves before anyone decides", 3, 2, true, false, 0, true, 3},
                    // The host drops the member; the member, which took over
                    // for itself, hears no one follow it.
                    Cut{5, "member cut from the host", 2, 1, false, false, 0, false, 2}),
    [](const testing::TestParamInfo<Cut>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c) {
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        }
        return name;
    });

struct HostCut {
    const char* name;
    int test;
    int member;  // whose connection to the host is cut
};

void PrintTo(const HostCut& cut, std::ostream* out) {
    *out << cut.name;
}

class MemberCutFromTheHost : public testing::TestWithParam<HostCut> {};

// The member cannot tell a cut connection from a host that ended: it redials
// the host, which has dropped it and says so. It does not take over a game
// of its own; the host stays the only host, and the rest play on with it.
TEST_P(MemberCutFromTheHost, IsToldItLeftAndTheHostStaysTheOnlyHost) {
    const HostCut& cut = GetParam();
    Machine m[5];
    ASSERT_NO_FATAL_FAILURE(playFour(cut.test, m));
    std::vector<Machine*> all{&m[1], &m[2], &m[3], &m[4]};
    Machine& host = m[1];
    Machine& cutOff = m[cut.member];
    std::vector<Machine*> staying;
    std::set<uint32_t> left;
    for (Machine* x : all) {
        if (x != &cutOff) {
            staying.push_back(x);
            left.insert(x->player);
        }
    }
    const std::vector<int> toHost =
        socketsBetween(linkSettings(cut.test, cut.member).localAddress, linkSettings(cut.test, 1).localAddress);
    ASSERT_EQ(toHost.size(), 1u);
    ASSERT_EQ(::shutdown(toHost[0], SHUT_RDWR), 0);

    // The number of every machine that ever called itself host while this runs.
    std::set<int> hosts;
    auto noteHosts = [&] {
        for (int k = 1; k <= 4; ++k) {
            if (m[k].session->isHost()) hosts.insert(k);
        }
    };
    ASSERT_TRUE(waitUntil(all, [&] {
        noteHosts();
        for (Machine* x : staying) {
            if (x->knows(cutOff.player)) return false;
        }
        return cutOff.saw(Kind::SessionLost);
    })) << cut.name;

    // The game goes on between the host and the members that stay, past the
    // time-outs in which a machine could have taken over.
    for (Machine* x : staying) {
        const std::string text = "after p" + std::to_string(x->player);
        EXPECT_TRUE(x->session->send(x->player, x == &host ? 0 : host.player, text, true));
    }
    EXPECT_TRUE(waitUntil(all, [&] {
        noteHosts();
        for (Machine* x : staying) {
            const std::string from = "after p" + std::to_string(x->player);
            for (Machine* to : staying) {
                const bool addressed = x == &host ? to != &host : to == &host;
                if (addressed && !to->saw(Kind::Message, x->player, from)) return false;
            }
        }
        return true;
    })) << cut.name;
    const auto end = Clock::now() + std::chrono::milliseconds(3 * kTimeoutMs);
    while (Clock::now() < end) {
        for (Machine* x : all) x->drain();
        noteHosts();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(hosts, std::set<int>{1}) << cut.name;
    EXPECT_EQ(cutOff.count(Kind::HostMigrated), 0) << cut.name;
    EXPECT_EQ(cutOff.count(Kind::SessionLost), 1) << cut.name;
    for (Machine* x : staying) {
        EXPECT_FALSE(x->saw(Kind::SessionLost)) << cut.name << " machine with p" << x->player;
        EXPECT_EQ(x->count(Kind::HostMigrated), 0) << cut.name << " machine with p" << x->player;
        EXPECT_EQ(x->playerIds(), left) << cut.name << " machine with p" << x->player;
    }
}

INSTANTIATE_TEST_SUITE_P(Session, MemberCutFromTheHost,
                         testing::Values(HostCut{"TheHostsSuccessor", 7, 2}, HostCut{"TheLastJoiner", 8, 4}),
                         [](const testing::TestParamInfo<HostCut>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The host of a game as a program of its own (tests/modules/net_peer.c, role
// 0): it hosts "Arena" with two players and reads all that comes.
class HostProgram {
public:
    explicit HostProgram(const SessionSettings& settings) {
        const std::string dir = makeTempDir() + "/host";
        ::mkdir(dir.c_str(), 0755);
        // Scenario 2 runs for two minutes; the test kills it long before.
        std::ofstream(dir + "/params.txt") << "0\r\n4\r\n" << dotted(settings.localAddress) << "\r\n2\r\n";
        pid_ = spawnNetPeer(dir, dotted(settings.localAddress), settings.enumerationPort, settings.peerTimeoutMs);
    }
    ~HostProgram() { kill(); }
    HostProgram(const HostProgram&) = delete;
    HostProgram& operator=(const HostProgram&) = delete;

    bool running() const { return pid_ > 0; }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// The host's program is killed: its connections close, and nothing listens
// where it did. Each member redials the host, is refused, and follows the
// lowest-numbered member, which takes over; the game goes on among them.
TEST(Session, KilledHostsLowestMemberTakesOverAndTheGameGoesOn) {
    const int test = 9;
    HostProgram hostProgram(linkSettings(test, 1));
    ASSERT_TRUE(hostProgram.running());
    Machine m[5];  // m[k] is machine number k
    std::vector<Machine*> members{&m[2], &m[3], &m[4]};
    for (int k = 2; k <= 4; ++k) {
        // The first search waits for the emulated program to start.
        auto found = findSessionNamed(linkSettings(test, k), {linkSettings(test, 1).localAddress}, "Arena",
                                      k == 2 ? 4 * kWaitMs : kWaitMs);
        ASSERT_TRUE(found);
        m[k].session = Session::join(*found, linkSettings(test, k));
        ASSERT_TRUE(m[k].session);
        m[k].player = m[k].session->createPlayer("p" + std::to_string(k));
        ASSERT_NE(m[k].player, 0u);
    }
    // Each knows the host's two players and the other members'.
    ASSERT_TRUE(waitUntil(members, [&] {
        for (Machine* x : members) {
            if (x->playerIds().size() != 5) return false;
        }
        return true;
    }));
    const std::set<uint32_t> staying{m[2].player, m[3].player, m[4].player};

    hostProgram.kill();
    ASSERT_TRUE(waitUntil(members, [&] {
        for (Machine* x : members) {
            if (x->playerIds() != staying) return false;
        }
        return m[2].saw(Kind::HostMigrated);
    }));
    // The new host's check that everyone follows it runs two time-outs.
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kTimeoutMs));
    for (Machine* x : members) {
        x->drain();
        EXPECT_EQ(x->session->isHost(), x == &m[2]) << "machine with p" << x->player;
        EXPECT_EQ(x->count(Kind::HostMigrated), x == &m[2] ? 1 : 0) << "machine with p" << x->player;
        EXPECT_FALSE(x->saw(Kind::SessionLost)) << "machine with p" << x->player;
        EXPECT_EQ(x->playerIds(), staying) << "machine with p" << x->player;
    }
    EXPECT_TRUE(m[2].session->send(m[2].player, 0, "from the new host", true));
    EXPECT_TRUE(m[3].session->send(m[3].player, m[2].player, "from 3", true));
    EXPECT_TRUE(m[4].session->send(m[4].player, m[3].player, "from 4", true));
    EXPECT_TRUE(waitUntil(members, [&] {
        return m[3].saw(Kind::Message, m[2].player, "from the new host") &&
               m[4].saw(Kind::Message, m[2].player, "from the new host") &&
               m[2].saw(Kind::Message, m[3].player, "from 3") && m[3].saw(Kind::Message, m[4].player, "from 4");
    }));
}

// A member that counts wrong on its link to another member: a Relink that
// claims frames never sent, and a heartbeat whose count wraps to before the
// first frame, close the connection; an honest Relink mends it.
TEST(Session, MemberClosesALinkWhoseCountsLie) {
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
                          60000);
    const ProcessResult r = liar.get();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto seen = results(r.out);
    for (const char* check : {"hello", "future_closed", "relinked", "wrapped_closed"}) {
        EXPECT_EQ(seen.count(check) ? seen.at(check) : "missing", "1") << check << "\n" << r.out;
    }
    // The honest members go on.
    host.drain();
    member.drain();
    EXPECT_FALSE(host.saw(Kind::SessionLost));
    EXPECT_FALSE(member.saw(Kind::SessionLost));
}

}  // namespace
