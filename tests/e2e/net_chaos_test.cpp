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
// The suite's busy periods are shorter than a search's 30 seconds, but all
// of them longer than the time-out.
constexpr int kBusyMaxMs = 8000;

struct ChaosSeed {
    int seed;
    // Empty when the seed runs; otherwise the fault it still finds, and the
    // seed is skipped unless KORVO_NET_CHAOS_ALL is set.
    const char* fault;
};

const ChaosSeed kSeeds[] = {
    {1, ""},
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
         "--busy-max-ms", std::to_string(kBusyMaxMs)},
        options);
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

INSTANTIATE_TEST_SUITE_P(NetChaos, NetChaos, ::testing::ValuesIn(kSeeds),
                         [](const auto& info) { return "Seed" + std::to_string(info.param.seed); });

}  // namespace
