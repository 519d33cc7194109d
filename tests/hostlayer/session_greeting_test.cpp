// A connection greets a member in the name of the machine that joins next,
// before that machine's own greeting (tests/e2e/peers/session_impostor.py).
// Machines share addresses (programs on one computer, players behind one
// NAT), so the impostor may come from the newcomer's very address: the member
// must still take the newcomer's greeting, hear every message of its player
// and nothing that is forged in that player's name.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "hostlayer/net/session.h"
#include "tests/hostlayer/session_test_support.h"
#include "tests/support/process_runner.h"

using namespace host::net;
using namespace session_test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTimeoutMs = 2000;
constexpr int kMessages = 100;

SessionSettings greetingSettings(int test, int machine) {
    return settingsFor(test, machine, 61, 5, kTimeoutMs);
}

struct Impostor {
    const char* name;
    int test;
    // Whether the impostor greets from the newcomer's address.
    bool sameAddress;
};

void PrintTo(const Impostor& impostor, std::ostream* os) {
    *os << impostor.name;
}

class ImpostorGreetsFirst : public ::testing::TestWithParam<Impostor> {};

TEST_P(ImpostorGreetsFirst, MemberHearsTheNewcomerAndNothingForged) {
    const Impostor& impostor = GetParam();
    const SessionSettings hostSettings = greetingSettings(impostor.test, 1);
    const SessionSettings memberSettings = greetingSettings(impostor.test, 2);
    const SessionSettings newcomerSettings = greetingSettings(impostor.test, 3);
    auto host = Session::host("Greeting", hostSettings);
    ASSERT_TRUE(host);
    ASSERT_NE(host->createPlayer("h1"), 0u);
    auto there = findSessionNamed(memberSettings, {hostSettings.localAddress}, "Greeting", 2000);
    ASSERT_TRUE(there);
    auto member = Session::join(*there, memberSettings);
    ASSERT_TRUE(member);
    ASSERT_NE(member->createPlayer("m1"), 0u);
    // Found before the impostor greets, so that the newcomer joins at once.
    auto found = findSessionNamed(newcomerSettings, {hostSettings.localAddress}, "Greeting", 2000);
    ASSERT_TRUE(found);

    const uint32_t from =
        impostor.sameAddress ? newcomerSettings.localAddress : greetingSettings(impostor.test, 241).localAddress;
    const std::string ready = makeTempDir() + "/ready";
    auto run = startPeer("session_impostor.py", hostSettings, {dotted(from), ready}, 60000);
    ASSERT_TRUE(waitForFile(ready, 30000));
    auto newcomer = Session::join(*found, newcomerSettings);
    ASSERT_TRUE(newcomer);
    const uint32_t n1 = newcomer->createPlayer("n1");
    ASSERT_NE(n1, 0u);

    // What the member delivers from the newcomer's player, in order.
    std::vector<std::string> heard;
    auto take = [&] {
        while (auto e = member->poll()) {
            if (e->kind == SessionEvent::Kind::Message && e->player == n1) heard.push_back(e->data);
        }
    };
    std::vector<std::string> sent;
    for (int i = 0; i < kMessages; ++i) {
        sent.push_back(std::to_string(i));
        ASSERT_TRUE(newcomer->send(n1, 0, sent.back(), i % 2));
        if (i % 10 == 9) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        take();
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(3 * kTimeoutMs);
    while (heard.size() < sent.size() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        take();
    }
    std::ofstream(ready + ".joined").put('\n');
    const ProcessResult r = run.get();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    take();
    EXPECT_EQ(heard, sent);
    EXPECT_EQ(results(r.out)["taken"], "0") << "the member took the impostor's greeting";
}

const Impostor kImpostors[] = {
    {"FromTheNewcomersAddress", 0, true},
    {"FromAnotherAddress", 1, false},
};

INSTANTIATE_TEST_SUITE_P(Session, ImpostorGreetsFirst, ::testing::ValuesIn(kImpostors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
