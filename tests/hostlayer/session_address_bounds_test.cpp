// A stranger with 32 addresses fills a session from each in turn, with
// machines or with players (tests/e2e/peers/session_address_crowd.py): each
// address gets no more than its share, and a machine from another address
// still joins, gets a player id and is heard.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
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
constexpr int kAddresses = 32;

// In the test below machine 1 hosts, 2 is the member that is there before the crowd and 3 is the
// newcomer; the case's test number goes into the settings of all three.
SessionSettings crowdSettings(int test, int machine) {
    return settingsFor(test, machine, 199, 3, kTimeoutMs);
}

// Splits a comma-separated list, so "3,5" gives {3, 5}. An empty list gives an empty vector, and a
// part that is not a number makes std::stoi throw.
std::vector<int> numbers(const std::string& list) {
    std::vector<int> found;
    std::istringstream parts(list);
    for (std::string part; std::getline(parts, part, ',');) found.push_back(std::stoi(part));
    return found;
}

struct Crowd {
    const char* mode;
    int test;
    // What one address may hold of what the stranger takes (see the protocol page).
    const char* held;
    // The most that one address may hold, itself still allowed.
    int bound;
};

// GoogleTest finds this by its name and prints the mode when a case fails, not the bytes of the
// struct.
void PrintTo(const Crowd& crowd, std::ostream* os) {
    *os << crowd.mode;
}

class AddressesCrowdIn : public ::testing::TestWithParam<Crowd> {};

TEST_P(AddressesCrowdIn, EachHoldsItsShareAndAnotherStillPlays) {
    const Crowd& crowd = GetParam();
    const SessionSettings hostSettings = crowdSettings(crowd.test, 1);
    auto host = Session::host("Crowded", hostSettings);
    ASSERT_TRUE(host);
    ASSERT_NE(host->createPlayer("h1"), 0u);
    auto there = findSessionNamed(crowdSettings(crowd.test, 2), {hostSettings.localAddress}, "Crowded", 2000);
    ASSERT_TRUE(there);
    auto member = Session::join(*there, crowdSettings(crowd.test, 2));
    ASSERT_TRUE(member);
    ASSERT_NE(member->createPlayer("m1"), 0u);

    const std::string ready = makeTempDir() + "/ready";
    // The script runs beside this thread, which has to go on polling the sessions; its result is
    // collected through the future at the end.
    auto run = startPeer("session_address_crowd.py", hostSettings,
        {ready, std::to_string(kTimeoutMs), std::to_string(kAddresses), crowd.mode}, 240000);
    // The program reads its events meanwhile, as a game does.
    const auto setUp = Clock::now() + std::chrono::seconds(200);
    while (!exists(ready) && Clock::now() < setUp) {
        // The member is polled only when the host has nothing, so the inner loop ends once both
        // queues are empty.
        while (host->poll() || member->poll()) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The loop also ends at its deadline, so the file is checked again.
    ASSERT_TRUE(exists(ready));

    auto found = findSessionNamed(crowdSettings(crowd.test, 3), {hostSettings.localAddress}, "Crowded", 2000);
    ASSERT_TRUE(found);
    auto newcomer = Session::join(*found, crowdSettings(crowd.test, 3));
    ASSERT_TRUE(newcomer) << "a machine from another address could not join";
    const uint32_t n1 = newcomer->createPlayer("n1");
    ASSERT_NE(n1, 0u) << "a machine from another address got no player id";
    // Player 0 addresses everyone, so the member hears this without being named.
    ASSERT_TRUE(newcomer->send(n1, 0, "hi", true));
    bool heard = false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(3 * kTimeoutMs);
    while (!heard && Clock::now() < deadline) {
        while (auto e = member->poll()) heard |= e->kind == SessionEvent::Kind::Message && e->player == n1;
        while (host->poll()) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(heard) << "the member never heard the newcomer";
    EXPECT_NE(host->createPlayer("h2"), 0u);

    // The temporary stream closes the file at the end of this statement, before run.get() blocks
    // until the script is done.
    std::ofstream(ready + ".joined").put('\n');
    const ProcessResult r = run.get();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<int> held = numbers(results(r.out)[crowd.held]);
    // A missing result reads as an empty list and fails here, not as a loop that checks nothing.
    ASSERT_EQ(held.size(), static_cast<size_t>(kAddresses));
    for (size_t a = 0; a < held.size(); ++a) {
        // An address that got nothing would meet the upper bound without testing it.
        EXPECT_GT(held[a], 0) << "address " << a;
        EXPECT_LE(held[a], crowd.bound) << "address " << a;
    }
}

// With 32 addresses the bounds allow at most 32 * 16 = 512 machines, or 32 * 1024 = 32768 players.
const Crowd kCrowds[] = {
    {"machines", 0, "machines", 16},
    {"players", 1, "players", 1024},
};

// The mode becomes the end of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Session, AddressesCrowdIn, ::testing::ValuesIn(kCrowds),
                         [](const auto& info) { return std::string(info.param.mode); });

}  // namespace
