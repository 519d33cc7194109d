// The session protocol in one process: machines on their own loopback
// addresses, found by search, joined, talking, leaving.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

#include "hostlayer/net/session.h"
#include "hostlayer/net/sockets.h"

using namespace host::net;

namespace {

SessionSettings settingsFor(int machine) {
    SessionSettings s;
    const int pid = static_cast<int>(getpid());
    s.localAddress = 127u << 24 | static_cast<uint32_t>(30 + pid % 200) << 16 |
                     static_cast<uint32_t>(pid / 200 % 250 + 1) << 8 | static_cast<uint32_t>(machine);
    s.enumerationPort = 20000 + pid % 20000;
    s.peerTimeoutMs = 2000;
    return s;
}

// Polls until an event arrives or two seconds pass.
std::optional<SessionEvent> next(Session& s) {
    for (int i = 0; i < 200; ++i) {
        if (auto e = s.poll()) return e;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

TEST(Session, JoinerSeesHostPlayersAndTheyTalk) {
    auto host = Session::host("Arena", settingsFor(1));
    ASSERT_TRUE(host);
    const uint32_t h1 = host->createPlayer("h1");
    ASSERT_NE(h1, 0u);
    const SessionSettings joinerSettings = settingsFor(2);
    auto found = findSessionNamed(joinerSettings, {settingsFor(1).localAddress}, "Arena", 1000);
    ASSERT_TRUE(found);
    EXPECT_FALSE(findSessionNamed(joinerSettings, {settingsFor(1).localAddress}, "arena", 300));
    auto joiner = Session::join(*found, joinerSettings);
    ASSERT_TRUE(joiner);
    auto players = joiner->players();
    // The host's player is listed as soon as join returns, although its PlayerCreated event is
    // still queued and is read further down.
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].id, h1);
    EXPECT_EQ(players[0].name, "h1");
    EXPECT_FALSE(players[0].local);
    const uint32_t j1 = joiner->createPlayer("j1");
    ASSERT_NE(j1, 0u);
    EXPECT_NE(j1, h1);
    auto e = next(*host);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, SessionEvent::Kind::PlayerCreated);
    EXPECT_EQ(e->player, j1);
    EXPECT_EQ(e->name, "j1");
    EXPECT_TRUE(joiner->send(j1, 0, "hi", true));
    // h1 belongs to the host, so the joiner may not send in its name.
    EXPECT_FALSE(joiner->send(h1, 0, "not mine", true));
    e = next(*host);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, SessionEvent::Kind::Message);
    EXPECT_EQ(e->player, j1);
    EXPECT_EQ(e->data, "hi");
    // A destroyed player is gone everywhere; only its own machine may destroy it.
    joiner->destroyPlayer(h1);
    const uint32_t h2 = host->createPlayer("h2");
    host->destroyPlayer(h2);
    using Kind = SessionEvent::Kind;
    // This is the joiner's first poll, so h1 comes first. Its own j1 brings no event, and h1 has
    // no PlayerDestroyed although the joiner asked for one.
    const std::pair<Kind, uint32_t> expected[] = {
        {Kind::PlayerCreated, h1}, {Kind::PlayerCreated, h2}, {Kind::PlayerDestroyed, h2}};
    for (const auto& [kind, id] : expected) {
        e = next(*joiner);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->kind, kind);
        EXPECT_EQ(e->player, id);
    }
    // h1 and j1 are left.
    EXPECT_EQ(joiner->players().size(), 2u);
    EXPECT_FALSE(joiner->send(j1, h2, "to a player gone", true));
    joiner.reset();
    e = next(*host);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, SessionEvent::Kind::PlayerDestroyed);
    EXPECT_EQ(e->player, j1);
}

TEST(Session, HostsBusyProgramGetsNoIdWhoseEndItHasNotTaken) {
    auto host = Session::host("Ids", settingsFor(1));
    ASSERT_TRUE(host);
    const SessionSettings joinerSettings = settingsFor(2);
    auto found = findSessionNamed(joinerSettings, {settingsFor(1).localAddress}, "Ids", 1000);
    ASSERT_TRUE(found);
    auto joiner = Session::join(*found, joinerSettings);
    ASSERT_TRUE(joiner);
    const uint32_t j1 = joiner->createPlayer("j1");
    ASSERT_NE(j1, 0u);
    auto e = next(*host);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->player, j1);
    // The joiner's player goes while the host's program takes no events,
    // and stays busy past the time an id rests.
    joiner->destroyPlayer(j1);
    // Looks at the player list instead of polling, because a poll would take the very event that
    // has to stay queued.
    auto known = [&] {
        for (const auto& p : host->players()) {
            if (p.id == j1) return true;
        }
        return false;
    };
    for (int i = 0; i < 1000 && known(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(known());
    // 2000 + 500 ms: with the event still untaken, waiting alone must not free the id.
    std::this_thread::sleep_for(std::chrono::milliseconds(settingsFor(1).peerTimeoutMs + 500));
    const uint32_t h1 = host->createPlayer("h1");
    ASSERT_NE(h1, 0u);
    // If h1 got j1's id, the PlayerDestroyed still queued would seem to be about the new player.
    EXPECT_NE(h1, j1);
    e = next(*host);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind, SessionEvent::Kind::PlayerDestroyed);
    EXPECT_EQ(e->player, j1);
}

}  // namespace
