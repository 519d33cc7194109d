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
    // Empty when the seed runs; otherwise the fault it still finds, and the
    // seed is skipped unless KORVO_NET_CHAOS_ALL is set.
    const char* fault;
};

const ChaosSeed kSeeds[] = {
    // Large messages into a busy member, greetings nobody can prove, a
    // request flood, a join, the host leaving, a cut link, busy cores.
    {183, kShortBusyMs, ""},
    // The host stopped past the time-out, a cut link, greetings, a forbidden
    // frame, a request flood, busy cores.
    {379, kShortBusyMs, ""},
    // A false word of the host's end, a cut link, a join, the host leaving
    // once busy, a killed member, a forbidden frame.
    {118, kShortBusyMs, ""},
    // Members leaving and joining, a request flood, a false word, a member
    // that never follows, busy cores.
    {374, kShortBusyMs, ""},
    // Found by the search (busy periods up to 30 seconds), now kept: a machine joins
    // while a member's program is busy and the host's messages fill its
    // inbox; in 3025 greetings nobody can prove fill the members' rooms too.
    {3025, kSearchBusyMs, ""},
    {3029, kSearchBusyMs, ""},
    {3034, kSearchBusyMs, ""},
    {5004, kSearchBusyMs, ""},
    // Found by the search (busy periods up to 30 seconds), each with the
    // fault it found.
    // The link between two members is cut while one sends the other, which
    // is busy, a flood: the mended link leaves a gap.
    {5, kSearchBusyMs, "a mended link leaves a gap in what was in flight"},
    {2001, kSearchBusyMs, "a mended link leaves a gap in what was in flight"},
    {3004, kSearchBusyMs, "a mended link leaves a gap in what was in flight"},
    {3017, kSearchBusyMs, "a mended link leaves a gap in what was in flight"},
    {3024, kSearchBusyMs, "a mended link leaves a gap in what was in flight"},
    {3031, kSearchBusyMs, "a mended link leaves a gap in what was in flight"},
    // A machine sends and calls StopNetGame while others are busy, the host
    // among them (3003): each gets the last of its messages.
    {3003, kSearchBusyMs, ""},
    {3007, kSearchBusyMs, ""},
    {3009, kSearchBusyMs, ""},
    {3010, kSearchBusyMs, ""},
    {3023, kSearchBusyMs, ""},
    {78, kShortBusyMs, ""},
    // As above, with every core busy: the busy host gets the last messages
    // of the member that left, but on a loaded computer it and its members
    // now and then drop each other and the game splits.
    {5011, kSearchBusyMs, "a busy host on a loaded machine and its members drop each other"},
    // The busy host leaves: its last messages are dropped, and the busy
    // member that takes over loses the game.
    {2000, kSearchBusyMs, "a departing host's last messages are dropped; a busy new host loses the game"},
    // The busy host leaves while the other member left is busy: the one that
    // is not busy loses the game.
    {5033, kSearchBusyMs, "a busy member takes over and the other loses the game"},
    // A member is killed while a newcomer joins: the newcomer loses the game.
    {5031, kSearchBusyMs, "a member dying during a join costs the newcomer the game"},
    // The host leaves while a member that never follows is in the game:
    // every new host reports the game lost.
    {3028, kSearchBusyMs, "a member that never follows ends the game"},
    // A busy member and a newcomer learn of each other now, but on a loaded
    // machine a member still loses the game: one paused while cores are busy
    // (5016); one whose host meets a member that never follows (5021, 5023).
    {5016, kSearchBusyMs, "a paused member on a loaded machine loses the game"},
    {5021, kSearchBusyMs, "a member that never follows ends the game"},
    {5023, kSearchBusyMs, "a member that never follows ends the game"},
    // Members busy for most of a minute with full inboxes: the host drops
    // them, and one goes on as the host of a game of its own; a newcomer
    // flooded at once cannot make a player.
    {3015, kSearchBusyMs, "busy members are dropped and split off as hosts of their own"},
    // The host's own program, busy, is handed for its new player the id of
    // a player whose departure it has not read yet; and that departure's
    // last messages are dropped.
    {5006, kSearchBusyMs, "the host's program gets an id whose departure it has not read"},
    // The host leaves while the link between the two other members is cut:
    // each of them goes on as host.
    {5007, kSearchBusyMs, "a cut link and the host's departure split the game in two"},
};

void PrintTo(const ChaosSeed& c, std::ostream* os) { *os << "seed " << c.seed; }

class NetChaos : public ::testing::TestWithParam<ChaosSeed> {};

TEST_P(NetChaos, GameKeepsItsPromise) {
    const ChaosSeed& c = GetParam();
    if (*c.fault && !std::getenv("KORVO_NET_CHAOS_ALL")) GTEST_SKIP() << c.fault;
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
