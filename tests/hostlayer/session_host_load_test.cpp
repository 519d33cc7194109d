// A host under load from a crowd of machines: a crowd from many addresses
// that asks for player ids all at once (tests/e2e/peers/session_id_crowd.py;
// the fault runs add load on every core), and crowds whose machines each
// begin a frame of the largest size and never finish it
// (session_stalled_frames.py), a byte at a time or all but its last byte,
// joining again whenever dropped. The host stays host, its program and an
// honest member get ids and are heard, their messages flow whole and in
// order, and the stalled frames' connections close.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "hostlayer/net/session.h"
#include "hostlayer/net/session_finder.h"
#include "tests/hostlayer/session_game_machine.h"
#include "tests/hostlayer/session_test_support.h"
#include "tests/support/process_runner.h"

using namespace host::net;
using namespace session_test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTimeoutMs = 4000;

SessionSettings loadSettings(int test, int machine) {
    return settingsFor(test, machine, 113, 3, kTimeoutMs);
}

// What a program saw of its session: whether it was lost, and whom it heard.
struct Watched {
    explicit Watched(Session& s) : session(s) {}
    Session& session;
    bool lost = false;
    std::vector<uint32_t> heard;

    void poll() {
        while (auto e = session.poll()) {
            lost |= e->kind == SessionEvent::Kind::SessionLost;
            if (e->kind == SessionEvent::Kind::Message) heard.push_back(e->player);
        }
    }
    bool hasHeard(uint32_t player) const {
        return std::find(heard.begin(), heard.end(), player) != heard.end();
    }
};

// Polls every program until `done` holds or `ms` pass; whether it held.
template <typename Done>
bool pollUntil(std::vector<Watched*> programs, int ms, Done done) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        for (Watched* w : programs) w->poll();
        if (done()) return true;
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST(Session, HostHoldsWhileACrowdAsksForIds) {
    const SessionSettings hostSettings = loadSettings(0, 1);
    auto host = Session::host("Busy", hostSettings);
    ASSERT_TRUE(host);
    ASSERT_NE(host->createPlayer("h1"), 0u);
    auto there = findSessionNamed(loadSettings(0, 2), {hostSettings.localAddress}, "Busy", 2000);
    ASSERT_TRUE(there);
    auto member = Session::join(*there, loadSettings(0, 2));
    ASSERT_TRUE(member);
    ASSERT_NE(member->createPlayer("m1"), 0u);
    Watched atHost{*host}, atMember{*member};

    const std::string ready = makeTempDir() + "/ready";
    // 1000 machines from 63 addresses (within what the host takes from one),
    // each asking for 16 ids at once, announcing them and asking for 16 more:
    // every grant and announcement goes to the whole crowd.
    auto crowd = startPeer("session_id_crowd.py", hostSettings,
        {"1000", "63", ready, std::to_string(kTimeoutMs), "2"}, 600000);
    ASSERT_TRUE(pollUntil({&atHost, &atMember}, 400000, [&] {
        return exists(ready) || crowd.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }));
    ASSERT_TRUE(exists(ready)) << crowd.get().err;

    // While the crowd's requests come in, both programs get ids and the
    // member is heard.
    EXPECT_NE(host->createPlayer("h2"), 0u);
    const uint32_t m2 = member->createPlayer("m2");
    ASSERT_NE(m2, 0u) << "the member got no id while the crowd asked";
    ASSERT_TRUE(member->send(m2, 0, "busy", true));
    // The member is heard while the crowd asks, though on a busy machine
    // not by any set time: the wait ends once the crowd is done too.
    std::ofstream(ready + ".done").put('\n');
    const bool crowdDone = pollUntil({&atHost, &atMember}, 400000, [&] {
        return atHost.hasHeard(m2) && crowd.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    EXPECT_TRUE(atHost.hasHeard(m2) || pollUntil({&atHost, &atMember}, 30 * kTimeoutMs, [&] { return atHost.hasHeard(m2); }))
        << "the host's program never heard the member";
    // Until the crowd has its ids (and for a few time-outs after), the
    // session holds.
    if (!crowdDone)
        pollUntil({&atHost, &atMember}, 400000,
                  [&] { return crowd.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    pollUntil({&atHost, &atMember}, 3 * kTimeoutMs, [] { return false; });
    EXPECT_FALSE(atHost.lost) << "the host lost its own session";
    EXPECT_FALSE(atMember.lost) << "the member lost the session";
    EXPECT_TRUE(host->isHost());
    EXPECT_FALSE(member->isHost());
    EXPECT_NE(host->createPlayer("h3"), 0u);
    const ProcessResult result = crowd.get();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_GT(std::stol(results(result.out).at("granted")), 0) << result.out;
}

TEST(Session, FramesThatNeverFinishCloseTheirLinksWhileOthersPlay) {
    const SessionSettings hostSettings = loadSettings(1, 1);
    auto host = Session::host("Stalled", hostSettings);
    ASSERT_TRUE(host);
    ASSERT_NE(host->createPlayer("h1"), 0u);
    Watched atHost{*host};

    const std::string ready = makeTempDir() + "/ready";
    // 200 machines from 32 addresses each begin a 1 MiB frame: together far
    // past what the host's links may hold.
    constexpr int kStallers = 200;
    auto stallers = startPeer("session_stalled_frames.py", hostSettings,
        {std::to_string(kStallers), "32", ready, std::to_string(kTimeoutMs), "240"}, 600000);
    ASSERT_TRUE(pollUntil({&atHost}, 400000, [&] {
        return exists(ready) || stallers.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }));
    ASSERT_TRUE(exists(ready)) << stallers.get().err;

    // An honest machine from another address joins meanwhile, gets an id
    // and is heard; so is the host's program.
    auto found = findSessionNamed(loadSettings(1, 2), {hostSettings.localAddress}, "Stalled", 2000);
    ASSERT_TRUE(found);
    auto member = Session::join(*found, loadSettings(1, 2));
    ASSERT_TRUE(member) << "an honest machine could not join";
    Watched atMember{*member};
    const uint32_t m1 = member->createPlayer("m1");
    ASSERT_NE(m1, 0u) << "an honest machine got no id";
    ASSERT_TRUE(member->send(m1, 0, "heard", true));
    EXPECT_TRUE(pollUntil({&atHost, &atMember}, 3 * kTimeoutMs, [&] { return atHost.hasHeard(m1); }))
        << "the host's program never heard the honest machine";
    EXPECT_NE(host->createPlayer("h2"), 0u);

    const ProcessResult result = stallers.get();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto counts = results(result.out);
    EXPECT_EQ(counts.at("joined"), std::to_string(kStallers)) << result.out;
    EXPECT_EQ(counts.at("closed"), counts.at("joined")) << "frames that never finished kept their links";
    pollUntil({&atHost, &atMember}, kTimeoutMs, [] { return false; });
    EXPECT_FALSE(atHost.lost);
    EXPECT_FALSE(atMember.lost) << "the honest machine lost the session";
    EXPECT_TRUE(host->isHost());
}

// 200 machines from 32 addresses each send all of a 1 MiB frame but its last
// byte, and join again whenever the host drops them: together far past what
// the host's connections may hold, each alone within it. An honest member's
// 400 messages of 30 KB keep flowing, whole and in order, to the host and
// another member, and it stays in the game.
TEST(Session, AnHonestMembersMessagesFlowPastFramesLeftOneByteShort) {
    const SessionSettings hostSettings = loadSettings(2, 1);
    GameMachine host, honest, other;
    host.session = Session::host("Stalled", hostSettings);
    ASSERT_TRUE(host.session);
    host.player = host.session->createPlayer("h1");
    ASSERT_NE(host.player, 0u);
    for (auto [m, k] : {std::pair{&honest, 2}, std::pair{&other, 3}}) {
        auto found = findSessionNamed(loadSettings(2, k), {hostSettings.localAddress}, "Stalled", 2000);
        ASSERT_TRUE(found);
        m->session = Session::join(*found, loadSettings(2, k));
        ASSERT_TRUE(m->session);
        m->player = m->session->createPlayer("p" + std::to_string(k));
        ASSERT_NE(m->player, 0u);
    }
    const std::vector<GameMachine*> all{&host, &honest, &other};
    const std::string ready = makeTempDir() + "/ready";
    constexpr int kStallers = 200;
    auto stallers = startPeer("session_stalled_frames.py", hostSettings,
        {std::to_string(kStallers), "32", ready, std::to_string(kTimeoutMs), "400", "almost"}, 600000);
    auto stallersEnded = [&] { return stallers.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    ASSERT_TRUE(session_test::waitUntil(all, 400000, [&] { return exists(ready) || stallersEnded(); }));
    ASSERT_TRUE(exists(ready)) << stallers.get().err;

    constexpr int kMessages = 400;
    constexpr size_t kSize = 30000;
    auto numbersAt = [&](const GameMachine& at) {
        std::vector<int> got;
        for (const SessionEvent& e : at.seen) {
            if (e.kind == SessionEvent::Kind::Message && e.player == honest.player && e.data.size() == kSize)
                got.push_back(std::stoi(e.data.substr(0, e.data.find(' '))));
        }
        return got;
    };
    for (int i = 0; i < kMessages; ++i) {
        std::string data = std::to_string(i) + " ";
        data.resize(kSize, 'h');
        ASSERT_TRUE(honest.session->send(honest.player, 0, data, true)) << i;
        session_test::waitUntil(all, 40, [] { return false; });
    }
    EXPECT_TRUE(session_test::waitUntil(all, 30 * kTimeoutMs, [&] {
        return numbersAt(host).size() >= kMessages && numbersAt(other).size() >= kMessages;
    })) << "the host got " << numbersAt(host).size() << ", the other member " << numbersAt(other).size();
    std::vector<int> expected;
    for (int i = 0; i < kMessages; ++i) expected.push_back(i);
    EXPECT_EQ(numbersAt(host), expected);
    EXPECT_EQ(numbersAt(other), expected);
    EXPECT_NE(honest.session->createPlayer("p2b"), 0u);

    std::ofstream(ready + ".done").put('\n');
    const ProcessResult result = stallers.get();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto counts = results(result.out);
    EXPECT_GE(std::stoi(counts.at("joined")), kStallers) << result.out;
    EXPECT_GT(std::stoi(counts.at("closed")), 0) << "frames left one byte short kept their connections";
    for (GameMachine* m : all) {
        m->drain();
        EXPECT_FALSE(m->saw(SessionEvent::Kind::SessionLost)) << "machine with p" << m->player;
    }
    EXPECT_TRUE(host.session->isHost());
    EXPECT_TRUE(other.knows(honest.player));
}

}  // namespace
