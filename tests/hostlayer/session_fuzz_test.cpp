// A live host under attack from a peer that breaks the protocol in every way
// it can, while the host's and a joiner's players keep talking.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "hostlayer/net/session.h"
#include "tests/support/process_runner.h"

using namespace host::net;

namespace {

SessionSettings fuzzSettings(int machine) {
    SessionSettings s;
    const int pid = static_cast<int>(getpid());
    s.localAddress = 127u << 24 | static_cast<uint32_t>(30 + pid % 200) << 16 |
                     static_cast<uint32_t>((pid / 200 + 101) % 250 + 1) << 8 | static_cast<uint32_t>(machine);
    s.enumerationPort = 20000 + (pid + 7) % 20000;
    s.peerTimeoutMs = 3000;
    return s;
}

std::string dotted(uint32_t ip) {
    return std::to_string(ip >> 24) + "." + std::to_string(ip >> 16 & 255) + "." + std::to_string(ip >> 8 & 255) +
           "." + std::to_string(ip & 255);
}

TEST(SessionFuzz, HostSurvivesABadPeerWhilePlayersTalk) {
    const SessionSettings hostSettings = fuzzSettings(1);
    auto host = Session::host("Fuzzed", hostSettings);
    ASSERT_TRUE(host);
    const uint32_t h1 = host->createPlayer("h1");
    auto found = findSessionNamed(fuzzSettings(2), {hostSettings.localAddress}, "Fuzzed", 2000);
    ASSERT_TRUE(found);
    auto joiner = Session::join(*found, fuzzSettings(2));
    ASSERT_TRUE(joiner);
    const uint32_t j1 = joiner->createPlayer("j1");
    ASSERT_NE(j1, 0u);

    // runProcess holds its thread until the script ends, so it runs on another one while this
    // thread keeps both sessions talking. If an assertion leaves the test early, the future's
    // destructor still waits for the script.
    auto fuzz = std::async(std::launch::async, [&] {
        return runProcess({"/usr/bin/python3", KORVO_SOURCE_DIR "/tests/hostlayer/session_fuzz.py",
                           dotted(hostSettings.localAddress), std::to_string(hostSettings.enumerationPort), "4",
                           std::to_string(getpid())});
    });
    int sent = 0, hostGot = 0, joinerGot = 0;
    std::vector<std::string> unexpected;
    // Counts messages from the one expected player. Apart from those, only the creation of h1 or
    // j1 is tolerated; a message from another player lands in `unexpected` too.
    auto drain = [&](Session& s, int& got, uint32_t from) {
        while (auto e = s.poll()) {
            if (e->kind == SessionEvent::Kind::Message && e->player == from) ++got;
            else if (e->kind != SessionEvent::Kind::PlayerCreated || (e->player != j1 && e->player != h1))
                unexpected.push_back("event " + std::to_string(static_cast<int>(e->kind)) + " player " +
                                     std::to_string(e->player));
        }
    };
    // The 50 ms wait also paces the traffic: one message each way per round until the script ends.
    // The joiner's are reliable in odd rounds only.
    while (fuzz.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        ASSERT_TRUE(host->send(h1, 0, "from host " + std::to_string(sent), true));
        ASSERT_TRUE(joiner->send(j1, h1, "from joiner " + std::to_string(sent), sent % 2));
        ++sent;
        drain(*host, hostGot, j1);
        drain(*joiner, joinerGot, h1);
    }
    const ProcessResult attacks = fuzz.get();
    EXPECT_EQ(attacks.exitCode, 0) << attacks.err;
    // The peer got through many attacks, so the host kept answering it.
    const size_t at = attacks.out.find("attacks=");
    ASSERT_NE(at, std::string::npos);
    // Skips the 8 characters of "attacks="; atoi then stops at the first non-digit.
    EXPECT_GT(std::atoi(attacks.out.c_str() + at + 8), 20);
    // Allows about 2 seconds for messages still under way, stopping once both counts reach `sent`.
    for (int i = 0; i < 100 && (hostGot < sent || joinerGot < sent); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        drain(*host, hostGot, j1);
        drain(*joiner, joinerGot, h1);
    }
    // Without this, equal counts could pass with hardly anything sent.
    EXPECT_GT(sent, 10);
    EXPECT_EQ(hostGot, sent);
    EXPECT_EQ(joinerGot, sent);
    EXPECT_EQ(unexpected, std::vector<std::string>{});
    EXPECT_EQ(host->players().size(), 2u);
    EXPECT_EQ(joiner->players().size(), 2u);
    EXPECT_TRUE(host->isHost());
}

}  // namespace
