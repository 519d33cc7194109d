// Seeded fault runs of multiplayer games between program processes
// (tests/e2e/net_chaos/run.py): machines busy past the time-out, stopped,
// killed, leaving and joining, cut links, rule-breaking members, busy cores,
// while everyone sends bursts of numbered messages; the checker then holds
// what every machine saw against the game's promise. scripts/net-fault-search
// runs new seeds for as long as it is given; a seed that found a fault is
// kept here, with the fault it found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/support/process_runner.h"

namespace {

constexpr int kTimeoutMs = 2000;
// Most of the suite's busy periods are shorter than a search's 30 seconds,
// and most of them longer than the time-out.
constexpr int kShortBusyMs = 8000;
constexpr int kSearchBusyMs = 30000;

struct ChaosSeed {
    int seed;
    int busyMaxMs;
    enum Run { Suite, Kept, Open } run;
    // Suite: run by the suite. Kept: a seed the search found, now passing,
    // replayed when KORVO_NET_CHAOS_ALL is set (one at a time they take
    // longer than the suite may). Open: the fault it still finds, skipped
    // unless KORVO_NET_CHAOS_ALL is set.
    const char* about;
};

constexpr auto Suite = ChaosSeed::Suite;
constexpr auto Kept = ChaosSeed::Kept;
constexpr auto Open = ChaosSeed::Open;

const ChaosSeed kSeeds[] = {
    {379, kShortBusyMs, Suite, "the host stopped past the time-out, a cut link, greetings, a forbidden frame, "
                               "a request flood, busy cores"},
    {374, kShortBusyMs, Suite, "members leaving and joining, a request flood, a false word, a member that never "
                               "follows, busy cores"},
    {183, kShortBusyMs, Suite, "large messages into a busy member, the host leaving, then the link to the new host "
                               "cut, busy cores"},
    {3029, kSearchBusyMs, Suite, "a machine joins while a member's program is busy and the host's messages fill "
                                 "its inbox, busy cores"},
    {3017, kSearchBusyMs, Suite, "the link between two members cut while one floods the other, which is busy"},
    {3003, kSearchBusyMs, Suite, "a member sends and stops while the host's program is busy"},
    {5007, kSearchBusyMs, Suite, "the host leaves while the link between the two other members is cut"},
    {7010, kSearchBusyMs, Suite, "the host killed while a member is busy, then the link to the new host cut"},
    {3028, kSearchBusyMs, Suite, "the host leaves while a member that never follows is in the game"},
    {5031, kSearchBusyMs, Suite, "a newcomer with the number of a machine that left, a member killed, one paused "
                                 "and one that never follows"},
    {118, kShortBusyMs, Kept, "a false word of the host's end, a cut link, a join, the host leaving once busy"},
    {3025, kSearchBusyMs, Kept, "a join while a member is busy and greetings nobody can prove fill the rooms"},
    {3034, kSearchBusyMs, Kept, "a join while a member's program is busy"},
    {5004, kSearchBusyMs, Kept, "cut links, a member busy for most of the game, a join"},
    {5, kSearchBusyMs, Kept, "a mended link between a flooding member and a busy one"},
    {2001, kSearchBusyMs, Kept, "a mended link between a flooding member and a busy one"},
    {3004, kSearchBusyMs, Kept, "a mended link between a flooding member and a busy one"},
    {3024, kSearchBusyMs, Kept, "a mended link between a flooding member and a busy one"},
    {3031, kSearchBusyMs, Kept, "a mended link between a flooding member and a busy one"},
    {3007, kSearchBusyMs, Kept, "a machine sends and stops while others are busy"},
    {3009, kSearchBusyMs, Kept, "a machine sends and stops while others are busy"},
    {3010, kSearchBusyMs, Kept, "a machine sends and stops while others are busy"},
    {3023, kSearchBusyMs, Kept, "a machine sends and stops while others are busy"},
    {5011, kSearchBusyMs, Kept, "the host sends and stops while others are busy"},
    {78, kShortBusyMs, Kept, "a machine sends and stops while others are busy"},
    {11020, kSearchBusyMs, Kept, "a machine sends and stops while others are busy"},
    {11027, kSearchBusyMs, Kept, "a machine sends and stops while others are busy"},
    {11032, kSearchBusyMs, Kept, "a machine sends and stops while others are busy"},
    {5006, kSearchBusyMs, Kept, "the host's busy program and the id of a player whose end it has not read"},
    {3015, kSearchBusyMs, Kept, "busy members dropped by the host must not go on as hosts of their own"},
    {5016, kSearchBusyMs, Kept, "a paused member on a loaded machine"},
    {5021, kSearchBusyMs, Kept, "a host change while a member never follows"},
    {5023, kSearchBusyMs, Kept, "a host change while a member never follows"},
    // The busy host leaves and a busy member takes over (2000), or the other
    // member left is busy too (5033), or the host is busy (11016): a
    // member's request for a player waits behind its messages that the
    // host's busy program has not taken.
    {2000, kSearchBusyMs, Suite, "a member's request for a player behind its messages to a busy host"},
    {5033, kSearchBusyMs, Kept, "a member's request for a player behind its messages to a busy host"},
    {11016, kSearchBusyMs, Kept, "a member's request for a player behind its messages to a busy host"},
    {13063, kSearchBusyMs, Kept, "a member's request for a player behind its messages to a busy host"},
    // A rule-breaking member, dropped by the host, keeps its links with the
    // others alive while they read them to their end, and a newcomer gets
    // its number meanwhile.
    {11001, kSearchBusyMs, Suite, "a newcomer with the number of a dropped machine that keeps its links alive"},
    {12013, kSearchBusyMs, Kept, "a newcomer with the number of a dropped machine that keeps its links alive"},
    {13062, kSearchBusyMs, Kept, "a newcomer with the number of a dropped machine that keeps its links alive"},
    // The host's program, busy for 15 seconds while a rule-breaking member
    // asks for 200000 ids, then sends a burst and stops while the members
    // read the dropped member's link to its end.
    {13028, kSearchBusyMs, Suite, "the host's last burst while the members read a dropped machine's link out"},
    // A newcomer got the number of a machine whose leave a busy member had
    // not taken yet, and the busy member, taking that leave in turn, dropped
    // the newcomer (16007). A rule-breaking member's false Follow used up a
    // member's reading of the host's link to its end, so that the host's
    // last burst, sent after a long busy period, was lost (17015).
    {16007, kSearchBusyMs, Kept, "a newcomer with the number of a machine a busy member still knows"},
    {17015, kSearchBusyMs, Kept, "a false Follow, then the host's last burst after a long busy period"},
    // A link between two members cut while one sends the other a burst of
    // 5 MiB: what went to the broken link meanwhile was held to a bound of
    // its own, below what waits unacknowledged, so the sender reported the
    // link lost and the host dropped the other (22016 every time, 15031 now
    // and then).
    {22016, kSearchBusyMs, Suite, "a link cut while a 5 MiB burst crosses it"},
    {15031, kSearchBusyMs, Kept, "a link cut while a 5 MiB burst crosses it"},
    // Found with the machine overloaded on purpose (a busy loop per core
    // and a build beside the run): a newcomer among greetings nobody can
    // prove loses the game.
    {13029, kSearchBusyMs, Kept, "a newcomer among greetings nobody can prove, the machine overloaded"},
};

void PrintTo(const ChaosSeed& c, std::ostream* os) { *os << "seed " << c.seed; }

class NetChaos : public ::testing::TestWithParam<ChaosSeed> {};

TEST_P(NetChaos, GameKeepsItsPromise) {
    const ChaosSeed& c = GetParam();
    if (c.run != Suite && !std::getenv("KORVO_NET_CHAOS_ALL"))
        GTEST_SKIP() << (c.run == Open ? "still finds: " : "kept: ") << c.about;
    ProcessOptions options;
    options.workDir = makeTempDir();
    options.timeoutMs = 280000;
    options.errorsIntoOutput = true;
    const ProcessResult r = runProcess(
        {"/usr/bin/python3", std::string(KORVO_SOURCE_DIR) + "/tests/e2e/net_chaos/run.py", "--program",
         modulePath("net_chaos"), "--seed", std::to_string(c.seed), "--timeout-ms", std::to_string(kTimeoutMs),
         "--busy-max-ms", std::to_string(c.busyMaxMs)},
        options);
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

INSTANTIATE_TEST_SUITE_P(NetChaos, NetChaos, ::testing::ValuesIn(kSeeds),
                         [](const auto& info) { return "Seed" + std::to_string(info.param.seed); });

}  // namespace
