// The path of a message through the star, in games played in this process on
// loopback addresses: the largest message a send takes reaches every
// receiver, and what no Entry could carry is refused (by send, or by the host
// from a member, tests/e2e/peers/session_hostile.py); a sender's unreliable
// messages never overtake its own reliable ones; a program that makes its
// first player late hears the players that joined meanwhile in their place
// among the messages; and a newcomer whose own
// address is crowded by strangers' silent connections still gets in, even
// when the host closed its first connection before its Join came.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "hostlayer/net/session.h"
#include "hostlayer/net/sockets.h"
#include "tests/hostlayer/session_game_machine.h"
#include "tests/hostlayer/session_hostile_peer.h"
#include "tests/hostlayer/session_net_program.h"
#include "tests/hostlayer/session_test_support.h"

using namespace host::net;
using namespace session_test;
using Kind = SessionEvent::Kind;

namespace {

constexpr int kTimeoutMs = 2000;
constexpr int kWaitMs = 15 * kTimeoutMs;
// What a send takes at most (see the protocol page): a reliable message's
// Entry and an unreliable one's bare Message must fit in a 1 MiB frame.
constexpr size_t kLargestReliable = (1u << 20) - 25;
constexpr size_t kLargestUnreliable = (1u << 20) - 13;

SessionSettings pathSettings(int test, int machine) {
    return settingsFor(test, machine, 173, 3, kTimeoutMs);
}

// A game of a host (machine 1) and members 2 and 3, each with a player,
// every machine knowing every player.
struct Game {
    GameMachine m[4];  // m[k] is machine k
    std::vector<GameMachine*> all{&m[1], &m[2], &m[3]};

    explicit Game(int test) {
        m[1].session = Session::host("Path", pathSettings(test, 1));
        if (!m[1].session) return;
        m[1].player = m[1].session->createPlayer("p1");
        for (int k = 2; k <= 3; ++k) {
            auto found = findSessionNamed(pathSettings(test, k), {pathSettings(test, 1).localAddress}, "Path", kWaitMs);
            if (!found) return;
            m[k].session = Session::join(*found, pathSettings(test, k));
            if (!m[k].session) return;
            m[k].player = m[k].session->createPlayer("p" + std::to_string(k));
        }
    }
    bool ready() {
        for (GameMachine* x : all) {
            if (!x->session || !x->player) return false;
        }
        return waitUntil(all, kWaitMs, [&] {
            for (GameMachine* x : all) {
                for (GameMachine* y : all) {
                    if (!x->knows(y->player)) return false;
                }
            }
            return true;
        });
    }
    void expectNobodyLeft() {
        for (GameMachine* x : all) {
            EXPECT_FALSE(x->saw(Kind::SessionLost)) << "p" << x->player;
            EXPECT_FALSE(x->saw(Kind::HostMigrated)) << "p" << x->player;
        }
        EXPECT_TRUE(m[1].session->isHost());
    }
};

int messagesOfSize(const GameMachine& at, uint32_t from, size_t size) {
    int n = 0;
    for (const SessionEvent& e : at.seen) n += e.kind == Kind::Message && e.player == from && e.data.size() == size;
    return n;
}

struct Largest {
    const char* name;
    int test;
    int sender;  // 1: the host, 2: a member
    bool reliable;
};

void PrintTo(const Largest& l, std::ostream* os) {
    *os << l.name;
}

class LargestMessage : public ::testing::TestWithParam<Largest> {};

// The largest message a send takes reaches the other two machines, and the
// game goes on; one byte more is refused by the send itself.
TEST_P(LargestMessage, ReachesEveryReceiverAndOneByteMoreIsRefused) {
    const Largest& l = GetParam();
    Game g(l.test);
    ASSERT_TRUE(g.ready());
    GameMachine& sender = g.m[l.sender];
    const size_t largest = l.reliable ? kLargestReliable : kLargestUnreliable;
    EXPECT_FALSE(sender.session->send(sender.player, 0, std::string(largest + 1, 'x'), l.reliable));
    ASSERT_TRUE(sender.session->send(sender.player, 0, std::string(largest, 'x'), l.reliable));
    ASSERT_TRUE(sender.session->send(sender.player, 0, "after", true));
    std::vector<GameMachine*> receivers;
    for (GameMachine* x : g.all) {
        if (x != &sender) receivers.push_back(x);
    }
    EXPECT_TRUE(waitUntil(g.all, kWaitMs, [&] {
        for (GameMachine* x : receivers) {
            if (!x->saw(Kind::Message, sender.player, "after")) return false;
        }
        return true;
    })) << describe(g.all);
    for (GameMachine* x : receivers) {
        EXPECT_EQ(messagesOfSize(*x, sender.player, largest), 1) << "p" << x->player;
        EXPECT_EQ(messagesOfSize(*x, sender.player, largest + 1), 0) << "p" << x->player;
    }
    g.expectNobodyLeft();
}

const Largest kLargest[] = {
    {"ReliableFromAMember", 0, 2, true},
    {"ReliableFromTheHost", 1, 1, true},
    {"UnreliableFromAMember", 2, 2, false},
    {"UnreliableFromTheHost", 3, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Session, LargestMessage, ::testing::ValuesIn(kLargest),
                         [](const auto& info) { return std::string(info.param.name); });

// A member submits a message in the largest Submit a frame holds: no Entry
// can carry it, so the host drops that member rather than send every other
// machine a frame it must take for a broken rule. The others stay with the
// host and go on hearing it.
TEST(Session, TheHostRefusesAnItemNoEntryCanCarry) {
    const int test = 4;
    GameMachine host, member;
    host.session = Session::host("Path", pathSettings(test, 1));
    ASSERT_TRUE(host.session);
    host.player = host.session->createPlayer("h");
    auto found = findSessionNamed(pathSettings(test, 2), {pathSettings(test, 1).localAddress}, "Path", kWaitMs);
    ASSERT_TRUE(found);
    // The honest member joins first: it would take over a host it lost.
    member.session = Session::join(*found, pathSettings(test, 2));
    ASSERT_TRUE(member.session);
    member.player = member.session->createPlayer("m");
    ASSERT_NE(member.player, 0u);
    const std::vector<GameMachine*> both{&host, &member};
    Hostile attacker(pathSettings(test, 1), "oversize", kTimeoutMs);
    ASSERT_TRUE(waitUntil(both, kWaitMs, [&] { return exists(attacker.path("")); }));
    EXPECT_TRUE(waitUntil(both, kWaitMs, [&] { return host.count(Kind::PlayerDestroyed) > 0; }))
        << "the host kept the member that said it";
    ASSERT_TRUE(host.session->send(host.player, 0, "after", true));
    EXPECT_TRUE(waitUntil(both, kWaitMs, [&] { return member.saw(Kind::Message, host.player, "after"); }));
    EXPECT_EQ(attacker.finish().at("refused"), "1");
    for (GameMachine* x : both) {
        x->drain();
        EXPECT_FALSE(x->saw(Kind::SessionLost));
        EXPECT_FALSE(x->saw(Kind::HostMigrated));
        for (const SessionEvent& e : x->seen) EXPECT_FALSE(e.kind == Kind::Message && e.data.size() > 1000);
    }
    EXPECT_TRUE(host.session->isHost());
    EXPECT_TRUE(member.knows(host.player));
}

// What one receiver delivered of the sender's numbered messages: the
// reliable ones ("r" and its number, padded) and unreliable ones ("u" and
// its number), and how many of the unreliable came before a reliable one
// that was sent ahead of them.
struct Order {
    std::vector<int> reliable, unreliable;
    int overtaken = 0;
};

Order orderAt(const GameMachine& at, uint32_t from) {
    Order o;
    for (const SessionEvent& e : at.seen) {
        if (e.kind != Kind::Message || e.player != from || e.data.empty()) continue;
        const int n = std::stoi(e.data.substr(1, 8));
        if (e.data[0] == 'r') {
            o.reliable.push_back(n);
        } else {
            o.unreliable.push_back(n);
            // Reliable i was sent before unreliable i.
            if (static_cast<int>(o.reliable.size()) <= n) ++o.overtaken;
        }
    }
    return o;
}

class UnreliableOrder : public ::testing::TestWithParam<int> {};

// The sender (the host, or a member) sends pairs: a reliable message (some
// large enough that Entries wait at the host to be fed), then a small
// unreliable one. No receiver delivers an unreliable message before the
// reliable one sent ahead of it; unreliable ones may be lost, never moved
// ahead.
TEST_P(UnreliableOrder, NeverOvertakesItsSendersReliableMessages) {
    const int senderMachine = GetParam();
    constexpr int kPairs = 200;
    Game g(5 + senderMachine);
    ASSERT_TRUE(g.ready());
    GameMachine& sender = g.m[senderMachine];
    auto numbered = [](char kind, int i, size_t size) {
        std::string data = kind + std::to_string(100000000 + i).substr(1);
        data.resize(size, '.');
        return data;
    };
    for (int i = 0; i < kPairs; ++i) {
        ASSERT_TRUE(sender.session->send(sender.player, 0, numbered('r', i, i % 4 ? 512 : 48 * 1024), true));
        ASSERT_TRUE(sender.session->send(sender.player, 0, numbered('u', i, 16), false));
        // A few pairs at a time: the host reads several in one turn, and a
        // member's connection stays below what makes it drop an unreliable one.
        if (i % 8 == 7) waitUntil(g.all, 2, [] { return false; });
    }
    std::vector<GameMachine*> receivers;
    for (GameMachine* x : g.all) {
        if (x != &sender) receivers.push_back(x);
    }
    EXPECT_TRUE(waitUntil(g.all, kWaitMs, [&] {
        for (GameMachine* x : receivers) {
            if (orderAt(*x, sender.player).reliable.size() < kPairs) return false;
        }
        return true;
    })) << describe(g.all);
    for (GameMachine* x : receivers) {
        const Order o = orderAt(*x, sender.player);
        EXPECT_EQ(o.reliable, upTo(kPairs)) << "p" << x->player;
        EXPECT_FALSE(o.unreliable.empty()) << "p" << x->player;
        EXPECT_EQ(o.overtaken, 0) << "p" << x->player << " delivered " << o.unreliable.size() << " unreliable";
    }
    g.expectNobodyLeft();
}

INSTANTIATE_TEST_SUITE_P(Session, UnreliableOrder, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "FromTheHost" : "FromAMember"; });

// A stranger on `ip` that keeps `count` connections open to `port` of
// `host`, none of which says a word, and opens a new one whenever the host
// closes one.
class SilentCrowd {
public:
    SilentCrowd(uint32_t ip, uint32_t host, int port, int count) {
        thread_ = std::thread([=, this] { run(ip, host, port, count); });
    }
    ~SilentCrowd() {
        stop_ = true;
        thread_.join();
    }
    int reopened() const { return reopened_; }

private:
    static int open(uint32_t ip, uint32_t host, int port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in from{}, to{};
        from.sin_family = to.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(ip);
        to.sin_addr.s_addr = htonl(host);
        to.sin_port = htons(static_cast<uint16_t>(port));
        ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
        ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
        return fd;
    }
    void run(uint32_t ip, uint32_t host, int port, int count) {
        std::vector<pollfd> fds;
        for (int i = 0; i < count; ++i) fds.push_back({open(ip, host, port), POLLIN, 0});
        while (!stop_) {
            ::poll(fds.data(), fds.size(), 5);
            for (pollfd& p : fds) {
                if (!p.revents) continue;
                char buf[256];
                if (::recv(p.fd, buf, sizeof buf, MSG_DONTWAIT) > 0) continue;  // the Challenge
                ::close(p.fd);
                p.fd = open(ip, host, port);
                ++reopened_;
            }
        }
        for (pollfd& p : fds) ::close(p.fd);
    }
    std::atomic<bool> stop_{false};
    std::atomic<int> reopened_{0};
    std::thread thread_;
};

// Programs on one computer share its address: 32 silent connections from
// the newcomer's own address, reopened as the host closes them, keep the
// host making room among that address's connections all the while. When
// the newcomer's connection's turn to go comes, the host takes its Join if
// it has arrived; else the newcomer dials again. Either way it plays.
TEST(Session, ANewcomerGetsInPastSilentConnectionsFromItsOwnAddress) {
    const int test = 8;
    GameMachine host;
    host.session = Session::host("Path", pathSettings(test, 1));
    ASSERT_TRUE(host.session);
    host.player = host.session->createPlayer("h");
    auto found = findSessionNamed(pathSettings(test, 2), {pathSettings(test, 1).localAddress}, "Path", kWaitMs);
    ASSERT_TRUE(found);
    SilentCrowd crowd(pathSettings(test, 2).localAddress, found->ip, found->port, 32);
    ASSERT_TRUE(waitUntil({&host}, kWaitMs, [&] { return crowd.reopened() > 256; }));
    for (int attempt = 0; attempt < 3; ++attempt) {
        GameMachine newcomer;
        newcomer.session = Session::join(*found, pathSettings(test, 2));
        ASSERT_TRUE(newcomer.session) << "join " << attempt << " failed, " << crowd.reopened() << " reopened";
        newcomer.player = newcomer.session->createPlayer("n");
        ASSERT_NE(newcomer.player, 0u);
        ASSERT_TRUE(newcomer.session->send(newcomer.player, 0, "hi", true));
        EXPECT_TRUE(waitUntil({&host, &newcomer}, kWaitMs, [&] { return host.saw(Kind::Message, newcomer.player, "hi"); }));
    }
    EXPECT_GT(crowd.reopened(), 256);
}


// Stands between a newcomer and the host, dialing the host from the
// newcomer's address `ip`. On the newcomer's first connection it holds the
// Join back while silent connections from that address crowd in, until the
// host closes that connection unread to make room; then it closes the
// newcomer's end without a word. Later connections it passes on as they are.
class CrowdedFirstDial {
public:
    CrowdedFirstDial(uint32_t at, uint32_t ip, const FoundSession& host) : ip_(ip), host_(host) {
        found_ = host;
        listener_ = listenTcpOn(at, 0, 8);
        localAddress(listener_, found_.ip, found_.port);
        thread_ = std::thread([this] { run(); });
    }
    ~CrowdedFirstDial() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }
    // The host as the newcomer finds it: through this.
    const FoundSession& found() const { return found_; }
    int dials() const { return dials_; }
    bool pushedOut() const { return pushedOut_; }

private:
    void run() {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 10) != 1) continue;
            const int newcomer = ::accept(listener_, nullptr, nullptr);
            if (newcomer < 0) continue;
            const int toHost = connectTcpFrom(ip_, host_.ip, host_.port, kTimeoutMs);
            if (++dials_ == 1) {
                pushedOut_ = crowdOut(toHost);
                drain(newcomer);
            } else {
                relay(newcomer, toHost);
            }
            ::close(newcomer);
            ::close(toHost);
        }
    }
    // Opens silent connections from the same address until the host closes
    // `toHost`; whether it did.
    bool crowdOut(int toHost) {
        std::vector<int> crowd;
        bool closed = false;
        for (int i = 0; i < 64 && !closed && !stop_; ++i) {
            crowd.push_back(connectTcpFrom(ip_, host_.ip, host_.port, kTimeoutMs));
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
            while (!closed && std::chrono::steady_clock::now() < until) {
                pollfd p{toHost, POLLIN, 0};
                ::poll(&p, 1, 10);
                closed = p.revents && drain(toHost);
            }
        }
        for (int fd : crowd) ::close(fd);
        return closed;
    }
    // Reads what has come; whether the stream has ended.
    static bool drain(int fd) {
        char buf[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n == 0) return true;
            if (n < 0) return errno != EAGAIN && errno != EWOULDBLOCK;
        }
    }
    void relay(int a, int b) {
        while (!stop_) {
            pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
            ::poll(p, 2, 10);
            for (int i = 0; i < 2; ++i) {
                if (!p[i].revents) continue;
                char buf[65536];
                const ssize_t n = ::recv(p[i].fd, buf, sizeof buf, 0);
                if (n <= 0 || ::send(p[1 - i].fd, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n) return;
            }
        }
    }
    const uint32_t ip_;
    const FoundSession host_;
    FoundSession found_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> dials_{0};
    std::atomic<bool> pushedOut_{false};
    std::thread thread_;
};

// The host closed the newcomer's first connection to make room before its
// Join came (a machine busy on every core may send it that late): the
// newcomer dials again within its time-out, and plays.
TEST(Session, ANewcomerPushedOutBeforeItsJoinCameDialsAgain) {
    const int test = 9;
    GameMachine host;
    host.session = Session::host("Path", pathSettings(test, 1));
    ASSERT_TRUE(host.session);
    host.player = host.session->createPlayer("h");
    auto found = findSessionNamed(pathSettings(test, 2), {pathSettings(test, 1).localAddress}, "Path", kWaitMs);
    ASSERT_TRUE(found);
    CrowdedFirstDial between(pathSettings(test, 3).localAddress, pathSettings(test, 2).localAddress, *found);
    GameMachine newcomer;
    newcomer.session = Session::join(between.found(), pathSettings(test, 2));
    ASSERT_TRUE(newcomer.session) << between.dials() << " dials";
    EXPECT_TRUE(between.pushedOut());
    EXPECT_EQ(between.dials(), 2);
    newcomer.player = newcomer.session->createPlayer("n");
    ASSERT_NE(newcomer.player, 0u);
    ASSERT_TRUE(newcomer.session->send(newcomer.player, 0, "hi", true));
    EXPECT_TRUE(waitUntil({&host, &newcomer}, kWaitMs, [&] { return host.saw(Kind::Message, newcomer.player, "hi"); }));
}

// A program joins a game with no players yet and makes its first player
// only once a member's players and a message wait for it to read: it hears
// them as they came, the message between the joins it came between (no look
// at the players' list puts the later joins first).
TEST(Session, AProgramsFirstPlayerMadeLateHearsJoinsInTheirPlace) {
    const int test = 12;
    const SessionSettings hostSettings = pathSettings(test, 1);
    GameMachine host, third;
    host.session = Session::host("Arena", hostSettings);
    ASSERT_TRUE(host.session);
    NetProgram late(pathSettings(test, 2), 1, hostSettings.localAddress, {"5"});
    ASSERT_TRUE(late.running());
    std::vector<GameMachine*> all{&host};
    ASSERT_TRUE(waitUntil(all, 4 * kWaitMs, [&] { return late.touched("joined"); }));
    auto found = findSessionNamed(pathSettings(test, 3), {hostSettings.localAddress}, "Arena", kWaitMs);
    ASSERT_TRUE(found);
    third.session = Session::join(*found, pathSettings(test, 3));
    ASSERT_TRUE(third.session);
    third.player = third.session->createPlayer("p3");
    ASSERT_NE(third.player, 0u);
    // As a program sends it: sender, receiver (0, all), type, text.
    std::string message(9, '\0');
    std::memcpy(message.data(), &third.player, 4);
    message[8] = 7;
    ASSERT_TRUE(third.session->send(third.player, 0, message + "first", true));
    // Four players in all: the program says ready once it heard of them.
    uint32_t last = 0;
    for (const char* name : {"p3b", "p3c", "p3d"}) {
        last = third.session->createPlayer(name);
        ASSERT_NE(last, 0u) << name;
    }
    all = {&host, &third};
    ASSERT_TRUE(waitUntil(all, kWaitMs, [&] { return host.saw(Kind::Message, third.player) && host.knows(last); }));
    // Time for all of it to reach the program's machine before it asks.
    std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutMs));
    late.touch("../create");
    ASSERT_TRUE(waitUntil(all, 4 * kWaitMs, [&] { return late.touched("ready"); }));
    late.touch("../freeze");
    late.touch("../stop");
    ASSERT_TRUE(late.ended(4 * kWaitMs));
    std::vector<std::string> heard;
    for (const std::string& line : late.report()) {
        if (line.rfind("joined=", 0) == 0) heard.push_back(line.substr(line.find(' ') + 1));
        if (line.rfind("text=", 0) == 0) heard.push_back(line.substr(5));
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"p3", "first", "p3b", "p3c", "p3d"}));
}

}  // namespace
