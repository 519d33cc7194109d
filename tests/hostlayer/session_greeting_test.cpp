// A machine of the game dials the host again and again in the name of a
// member, as a member does after a cut, with proofs that do not hold: made
// with another key, replayed from an earlier Challenge, or its own given for
// the member's number (tests/e2e/peers/session_impostor.py). Machines share
// addresses (programs on one computer, players behind one NAT), so the
// impostor may come from the member's very address: the host must take none
// of it, keep the member's own connection, and every reliable message of the
// member's player must arrive, in order, and nothing forged in its name.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "hostlayer/net/session.h"
#include "tests/hostlayer/session_game_machine.h"
#include "tests/hostlayer/session_test_support.h"
#include "tests/support/process_runner.h"

using namespace host::net;
using namespace session_test;
using Kind = SessionEvent::Kind;

namespace {

constexpr int kTimeoutMs = 2000;
constexpr int kMessages = 100;

SessionSettings greetingSettings(int test, int machine) {
    return settingsFor(test, machine, 61, 5, kTimeoutMs);
}

struct Impostor {
    const char* name;
    int test;
    // Whether the impostor dials from the member's address.
    bool sameAddress;
};

void PrintTo(const Impostor& impostor, std::ostream* os) {
    *os << impostor.name;
}

// What `at` delivered from `from`, in order: the reliable messages (odd
// numbers) or the unreliable ones (even numbers, and anything forged).
std::vector<std::string> textsFrom(const GameMachine& at, uint32_t from, bool reliable) {
    std::vector<std::string> texts;
    for (const SessionEvent& e : at.seen) {
        if (e.kind != Kind::Message || e.player != from) continue;
        const bool odd = !e.data.empty() && (e.data.back() - '0') % 2 == 1;
        if (odd == reliable) texts.push_back(e.data);
    }
    return texts;
}

// Whether `got` is `sent` with some left out: unreliable messages may be
// lost, but they do not come twice, out of their own order, or made up.
bool subsequence(const std::vector<std::string>& got, const std::vector<std::string>& sent) {
    size_t at = 0;
    for (const std::string& g : got) {
        while (at < sent.size() && sent[at] != g) ++at;
        if (at++ == sent.size()) return false;
    }
    return true;
}

class ImpostorRedials : public ::testing::TestWithParam<Impostor> {};

TEST_P(ImpostorRedials, TheMemberKeepsItsPlaceAndNothingIsForged) {
    const Impostor& impostor = GetParam();
    const SessionSettings hostSettings = greetingSettings(impostor.test, 1);
    const SessionSettings memberSettings = greetingSettings(impostor.test, 2);
    GameMachine host, member, other;
    host.session = Session::host("Greeting", hostSettings);
    ASSERT_TRUE(host.session);
    host.player = host.session->createPlayer("h1");
    ASSERT_NE(host.player, 0u);
    for (auto [m, k] : {std::pair{&member, 2}, std::pair{&other, 3}}) {
        auto there = findSessionNamed(greetingSettings(impostor.test, k), {hostSettings.localAddress}, "Greeting", 2000);
        ASSERT_TRUE(there);
        m->session = Session::join(*there, greetingSettings(impostor.test, k));
        ASSERT_TRUE(m->session);
        m->player = m->session->createPlayer("p" + std::to_string(k));
        ASSERT_NE(m->player, 0u);
    }
    const std::vector<GameMachine*> all{&host, &member, &other};
    ASSERT_TRUE(waitUntil(all, 10 * kTimeoutMs, [&] { return other.knows(member.player); }));

    const uint32_t from =
        impostor.sameAddress ? memberSettings.localAddress : greetingSettings(impostor.test, 241).localAddress;
    const std::string ready = makeTempDir() + "/ready";
    auto run = startPeer("session_impostor.py", hostSettings, {dotted(from), ready, std::to_string(kTimeoutMs)}, 120000);
    auto ended = [&] { return run.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    ASSERT_TRUE(waitUntil(all, 60000, [&] { return exists(ready) || ended(); }));
    ASSERT_TRUE(exists(ready)) << run.get().err;

    std::vector<std::string> reliable, unreliable;
    for (int i = 0; i < kMessages; ++i) {
        (i % 2 ? reliable : unreliable).push_back(std::to_string(i));
        ASSERT_TRUE(member.session->send(member.player, 0, std::to_string(i), i % 2 == 1));
        if (i % 10 == 9) waitUntil(all, 10, [] { return false; });
    }
    EXPECT_TRUE(waitUntil(all, 15 * kTimeoutMs, [&] {
        return textsFrom(host, member.player, true).size() >= reliable.size() &&
               textsFrom(other, member.player, true).size() >= reliable.size();
    }));
    std::ofstream(ready + ".joined").put('\n');
    const ProcessResult r = run.get();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (GameMachine* m : all) m->drain();
    for (const GameMachine* m : {&host, &other}) {
        EXPECT_EQ(textsFrom(*m, member.player, true), reliable);
        EXPECT_TRUE(subsequence(textsFrom(*m, member.player, false), unreliable));
    }
    const auto seen = results(r.out);
    EXPECT_EQ(seen.at("taken"), "0") << "the host took a Redial that did not prove itself";
    EXPECT_GE(std::stoi(seen.at("tries")), 3);
    for (GameMachine* m : all) EXPECT_FALSE(m->saw(Kind::SessionLost));
    EXPECT_TRUE(other.knows(member.player));
    EXPECT_TRUE(host.session->isHost());
}

const Impostor kImpostors[] = {
    {"FromTheMembersAddress", 0, true},
    {"FromAnotherAddress", 1, false},
};

INSTANTIATE_TEST_SUITE_P(Session, ImpostorRedials, ::testing::ValuesIn(kImpostors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
