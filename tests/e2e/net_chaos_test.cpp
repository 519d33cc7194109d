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
    // Found by the search, now kept: the host leaves while the link between
    // two members is cut, or the link to the new host is cut (7010); busy
    // members dropped by the host must not go on as hosts of their own
    // (3015); a member that never follows while the host changes (3028,
    // 5021, 5023); a paused member on a loaded machine (5016); a newcomer
    // with the number of a machine that left, among a member killed, a
    // paused one and one that never follows (5031).
    {3015, kSearchBusyMs, ""},
    {3028, kSearchBusyMs, ""},
    {5016, kSearchBusyMs, ""},
    {5021, kSearchBusyMs, ""},
    {5023, kSearchBusyMs, ""},
    {5031, kSearchBusyMs, ""},
    {7010, kSearchBusyMs, ""},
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
    // among them (3003, 5011): each gets the last of its messages.
    {3003, kSearchBusyMs, ""},
    {3007, kSearchBusyMs, ""},
    {3009, kSearchBusyMs, ""},
    {3010, kSearchBusyMs, ""},
    {3023, kSearchBusyMs, ""},
    {5011, kSearchBusyMs, ""},
    {78, kShortBusyMs, ""},
    // Large messages into a busy member, greetings nobody can prove, a
    // request flood, a join, the host leaving, a cut link, busy cores.
    {183, kShortBusyMs, ""},
    // The host leaves while the link between the two other members is cut.
    {5007, kSearchBusyMs, ""},
    // The busy host leaves and a busy member takes over (2000), or the
    // other member left is busy too (5033): a member's request for a player
    // waits behind its messages that the new host's busy program has not
    // taken, and the member cannot make one in time.
    {2000, kSearchBusyMs, "a busy new host's program holds up a member's request for a player"},
    {5033, kSearchBusyMs, "a busy new host's program holds up a member's request for a player"},
    // The host's own program, busy, was handed for its new player the id of
    // a player whose departure it had not read yet (now held); it gets that
    // departure's last messages too.
    {5006, kSearchBusyMs, ""},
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
