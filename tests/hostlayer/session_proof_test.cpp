// What a machine must prove to another in a hand-over, now that the host
// seals what it numbers: a follower that claims the longest sequence and
// hands the new host Entries of its own making, or claims a position far
// above its own, is passed over and the others are brought up from an
// honest tail; a successor that says a follower is out of the game is
// believed only with the lost host's proof, and gives that proof when it
// has it. The hostile machines are tests/e2e/peers/session_hostile.py.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hostlayer/net/session.h"
#include "tests/hostlayer/session_game_machine.h"
#include "tests/hostlayer/session_hostile_peer.h"
#include "tests/hostlayer/session_net_program.h"
#include "tests/hostlayer/session_test_support.h"

using namespace host::net;
using namespace session_test;
using Kind = SessionEvent::Kind;
using Machine = GameMachine;

namespace {

constexpr int kTimeoutMs = 2000;
// Generous: the suite may run under an emulator on busy cores.
constexpr int kWaitMs = 20 * kTimeoutMs;

SessionSettings proofSettings(int test, int machine, int timeoutMs = kTimeoutMs) {
    return settingsFor(test, machine, 181, 3, timeoutMs);
}

void hostWithPlayer(Machine& m, const SessionSettings& settings) {
    m.session = Session::host("Proofs", settings);
    ASSERT_TRUE(m.session);
    m.player = m.session->createPlayer("p1");
    ASSERT_NE(m.player, 0u);
}

void joinWithPlayer(Machine& m, const SessionSettings& settings, const SessionSettings& host,
                    const char* game = "Proofs") {
    auto found = findSessionNamed(settings, {host.localAddress}, game, kWaitMs);
    ASSERT_TRUE(found);
    m.session = Session::join(*found, settings);
    ASSERT_TRUE(m.session);
    m.player = m.session->createPlayer("p" + std::to_string(settings.localAddress & 255));
    ASSERT_NE(m.player, 0u);
}

template <typename Done>
bool waitUntil(const std::vector<Machine*>& machines, Done done, int ms = kWaitMs) {
    return session_test::waitUntil(machines, ms, done);
}

bool sawAny(const Machine& m, const std::string& data) {
    for (const SessionEvent& e : m.seen) {
        if (e.kind == Kind::Message && e.data == data) return true;
    }
    return false;
}

// After a hand-over: each of `a` and `b` hears what the other says.
void expectMessagesBothWays(Machine& a, Machine& b, const std::string& label) {
    ASSERT_TRUE(a.session->send(a.player, 0, "from a after", true));
    ASSERT_TRUE(b.session->send(b.player, 0, "from b after", true));
    EXPECT_TRUE(waitUntil({&a, &b}, [&] {
        return b.saw(Kind::Message, a.player, "from a after") && a.saw(Kind::Message, b.player, "from b after");
    })) << label << describe({&a, &b});
}

struct ForgedTail {
    const char* name;
    int test;
};

void PrintTo(const ForgedTail& f, std::ostream* os) {
    *os << f.name;
}

class HostileTail : public ::testing::TestWithParam<ForgedTail> {};

// The host (machine 1) leaves; the heir (2) takes over with the member (3)
// and a hostile member (4) that claims the longest sequence and, asked for
// its tail, hands over Entries of its own making: a message in the member's
// player's name counted 1,000,000, and the member's departure. Nobody hears
// the forged message, the member stays, both hear each other after, and
// the hostile machine is passed over: its tail asked for, then dropped.
TEST_P(HostileTail, IsPassedOverAndTheGameGoesOn) {
    const ForgedTail& f = GetParam();
    const SessionSettings hostSettings = proofSettings(f.test, 1);
    Machine host, heir, member;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(heir, proofSettings(f.test, 2), hostSettings);
    joinWithPlayer(member, proofSettings(f.test, 3), hostSettings);
    Hostile forger(hostSettings, "tail", kTimeoutMs, {f.name, "3"});
    ASSERT_TRUE(forger.reached());
    const uint32_t forgers = static_cast<uint32_t>(std::stoul(forger.said()));
    std::vector<Machine*> all{&host, &heir, &member};
    ASSERT_TRUE(waitUntil(all, [&] {
        return heir.knows(forgers) && member.knows(forgers) && heir.knows(member.player);
    }));
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(host.session->send(host.player, 0, "host " + std::to_string(i), true));
        ASSERT_TRUE(member.session->send(member.player, 0, "member " + std::to_string(i), true));
    }

    const uint32_t hosts = host.player;
    std::thread leaving([&] { host.session.reset(); });
    std::vector<Machine*> stay{&heir, &member};
    const bool settled = waitUntil(stay, [&] {
        if (heir.saw(Kind::SessionLost) || member.saw(Kind::SessionLost)) return true;
        return heir.saw(Kind::HostMigrated) && !heir.knows(hosts) && !heir.knows(forgers) && !member.knows(forgers);
    });
    leaving.join();
    ASSERT_TRUE(settled) << f.name << describe(stay);
    for (Machine* m : stay) {
        EXPECT_FALSE(sawAny(*m, "forged")) << f.name << ": machine with p" << m->player << " got the forged message";
        EXPECT_FALSE(m->saw(Kind::SessionLost)) << f.name << ": machine with p" << m->player;
    }
    EXPECT_TRUE(heir.session->isHost());
    EXPECT_TRUE(heir.knows(member.player)) << f.name << ": the member's departure was taken";
    expectMessagesBothWays(heir, member, f.name);
    const auto said = forger.finish();
    EXPECT_EQ(said.at("asked"), "1") << f.name << ": the new host never asked the hostile member for its tail";
    EXPECT_EQ(said.at("dropped"), "1") << f.name;
}

// The host leaves with only the heir and a hostile member in the game; the
// hostile member follows the heir, claims the longest sequence and hands
// over a tail of its own making. It is refused, and the heir, followed by
// nobody else, hosts on: the machine it refused went nowhere else.
TEST(Session, ANewHostWhoseOnlyFollowerLiesHostsOn) {
    const int test = 7;
    const SessionSettings hostSettings = proofSettings(test, 1);
    Machine host, heir;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(heir, proofSettings(test, 2), hostSettings);
    Hostile forger(hostSettings, "tail", kTimeoutMs, {"forged", "2"});
    ASSERT_TRUE(forger.reached());
    const uint32_t forgers = static_cast<uint32_t>(std::stoul(forger.said()));
    std::vector<Machine*> all{&host, &heir};
    ASSERT_TRUE(waitUntil(all, [&] { return heir.knows(forgers); }));

    std::thread leaving([&] { host.session.reset(); });
    std::vector<Machine*> stay{&heir};
    const bool settled = waitUntil(stay, [&] {
        return heir.saw(Kind::SessionLost) || (heir.saw(Kind::HostMigrated) && !heir.knows(forgers));
    });
    leaving.join();
    ASSERT_TRUE(settled) << describe(stay);
    EXPECT_FALSE(heir.saw(Kind::SessionLost));
    EXPECT_TRUE(heir.session->isHost());
    EXPECT_FALSE(sawAny(heir, "forged"));
    EXPECT_EQ(forger.finish().at("asked"), "1") << "the new host never asked the hostile member for its tail";
}

const ForgedTail kForgedTails[] = {
    // Entries above the last position the host sealed, with no seal at all.
    {"forged", 0},
    // The host's seals and Entries it holds, then its own under a seal it
    // signed itself, chained to the host's.
    {"ownseal", 1},
};

INSTANTIATE_TEST_SUITE_P(Session, HostileTail, ::testing::ValuesIn(kForgedTails),
                         [](const auto& info) { return std::string(info.param.name); });

// The host (a program) sends 256 messages of 32 KiB while the last machine
// to join (a program too) is stopped, and is killed once the heir has them
// all; the stopped machine goes on. A hostile member claims a position 1000
// above its own and hands over an empty tail: it is passed over, and the
// machine that lagged still gets every one of the host's last messages.
TEST(Session, AClaimAboveItsOwnPositionCannotCostALaggardTheHostsLastMessages) {
    const int test = 2;
    // Patient: the stopped machine must not be dropped while the host sends.
    const int timeoutMs = 6000;
    constexpr int kLast = 256;
    constexpr int kSize = 32768;
    const SessionSettings hostSettings = proofSettings(test, 1, timeoutMs);
    // Scenario 3: role 0 sends the flood once told; every machine counts it.
    const std::vector<std::string> flood = {"3", "0", std::to_string(kLast), std::to_string(kSize), "0", "9"};
    NetProgram hostProgram(hostSettings, 0, hostSettings.localAddress, flood);
    ASSERT_TRUE(hostProgram.running());
    Machine heir;
    joinWithPlayer(heir, proofSettings(test, 2, timeoutMs), hostSettings, "Arena");
    Hostile claimer(hostSettings, "tail", timeoutMs, {"empty"});
    ASSERT_TRUE(claimer.reached());
    const uint32_t claimers = static_cast<uint32_t>(std::stoul(claimer.said()));
    NetProgram laggard(proofSettings(test, 4, timeoutMs), 3, hostSettings.localAddress, flood);
    ASSERT_TRUE(laggard.running());
    std::vector<Machine*> all{&heir};
    uint32_t hosts = 0;
    ASSERT_TRUE(waitUntil(all, [&] {
        for (const SessionPlayer& p : heir.session->players()) {
            if (p.name == "h1") hosts = p.id;
        }
        return heir.knows(claimers) && heir.session->players().size() == 5;
    }, 4 * kWaitMs)) << describe(all);

    laggard.signal(SIGSTOP);
    hostProgram.touch("../flood");
    auto flooded = [&] {
        int got = 0;
        for (const SessionEvent& e : heir.seen) {
            got += e.kind == Kind::Message && e.player == hosts && e.data.size() == 9 + kSize;
        }
        return got;
    };
    ASSERT_TRUE(waitUntil(all, [&] { return flooded() >= kLast; }, 4 * kWaitMs)) << flooded();
    hostProgram.kill();
    laggard.signal(SIGCONT);

    EXPECT_TRUE(waitUntil(all, [&] { return laggard.touched("filled") || laggard.heard(200); }, 4 * kWaitMs))
        << "the machine that lagged never got the host's last messages";
    EXPECT_FALSE(laggard.heard(200));
    EXPECT_TRUE(waitUntil(all, [&] { return heir.saw(Kind::HostMigrated) && !heir.knows(claimers); }));
    EXPECT_FALSE(heir.saw(Kind::SessionLost));
    EXPECT_EQ(claimer.finish().at("asked"), "1") << "the new host never asked the claimer for its tail";
}

struct Refusal {
    const char* name;
    int test;
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

class SuccessorThatRefuses : public ::testing::TestWithParam<Refusal> {};

// The host's successor (machine 2, hostile) refuses everyone who follows it
// once the host leaves, and proves nothing: the two members pass it over,
// the lower takes over, the other follows it, and both go on in one game.
TEST_P(SuccessorThatRefuses, WithoutProofIsPassedOver) {
    const Refusal& r = GetParam();
    const SessionSettings hostSettings = proofSettings(r.test, 1);
    Machine host, third, fourth;
    hostWithPlayer(host, hostSettings);
    Hostile refuser(hostSettings, "notheld", kTimeoutMs, {r.name});
    ASSERT_TRUE(refuser.reached());
    const uint32_t refusers = static_cast<uint32_t>(std::stoul(refuser.said()));
    joinWithPlayer(third, proofSettings(r.test, 3), hostSettings);
    joinWithPlayer(fourth, proofSettings(r.test, 4), hostSettings);
    std::vector<Machine*> all{&host, &third, &fourth};
    ASSERT_TRUE(waitUntil(all, [&] {
        return third.knows(refusers) && fourth.knows(refusers) && third.knows(fourth.player) &&
               fourth.knows(third.player);
    }));

    const uint32_t hosts = host.player;
    std::thread leaving([&] { host.session.reset(); });
    std::vector<Machine*> stay{&third, &fourth};
    const bool settled = waitUntil(stay, [&] {
        if (third.saw(Kind::SessionLost) || fourth.saw(Kind::SessionLost)) return true;
        return third.saw(Kind::HostMigrated) && !third.knows(hosts) && !fourth.knows(hosts) &&
               !third.knows(refusers) && !fourth.knows(refusers);
    });
    leaving.join();
    ASSERT_TRUE(settled) << r.name << describe(stay);
    for (Machine* m : stay) EXPECT_FALSE(m->saw(Kind::SessionLost)) << r.name << ": machine with p" << m->player;
    EXPECT_TRUE(third.session->isHost()) << r.name;
    EXPECT_FALSE(fourth.session->isHost()) << r.name;
    expectMessagesBothWays(third, fourth, r.name);
    EXPECT_NE(refuser.finish().at("refusals"), "0") << r.name << ": nobody followed the successor";
}

const Refusal kRefusals[] = {
    {"three", 3},     // Followed 3, nothing more
    {"refused", 4},   // a bare Refused
    // Followed 3 with the host's true proof that another machine left.
    {"otherproof", 5},
};

INSTANTIATE_TEST_SUITE_P(Session, SuccessorThatRefuses, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// A member falls silent and the host drops it; then the host leaves and
// the heir takes over. When the dropped member follows the heir, the heir
// answers "not held" with the host's proof of the departure, which the
// member checks with the host's key.
TEST(Session, ASuccessorShowsAMemberTheHostDroppedTheHostsProof) {
    const int test = 6;
    const SessionSettings hostSettings = proofSettings(test, 1);
    Machine host, heir;
    hostWithPlayer(host, hostSettings);
    joinWithPlayer(heir, proofSettings(test, 2), hostSettings);
    Hostile dropped(hostSettings, "dropped", kTimeoutMs);
    ASSERT_TRUE(dropped.reached());
    const uint32_t droppeds = static_cast<uint32_t>(std::stoul(dropped.said()));
    std::vector<Machine*> all{&host, &heir};
    ASSERT_TRUE(waitUntil(all, [&] { return heir.knows(droppeds); }));
    ASSERT_TRUE(waitUntil(all, [&] { return heir.saw(Kind::PlayerDestroyed, droppeds); }))
        << "the host never dropped the silent member";

    std::thread leaving([&] { host.session.reset(); });
    all = {&heir};
    const bool tookOver = waitUntil(all, [&] { return heir.saw(Kind::HostMigrated) || heir.saw(Kind::SessionLost); });
    leaving.join();
    ASSERT_TRUE(tookOver);
    dropped.tell(".follow");
    const auto said = dropped.finish();
    EXPECT_EQ(said.at("answer"), "3");
    EXPECT_EQ(said.at("proven"), "1") << "the heir's answer carried no proof that holds";
}

}  // namespace
