// Closed handles and accesses outside a bank: runtime errors while the debug
// flag is set, harmless zeros otherwise.
#include <gtest/gtest.h>

#include "tests/e2e/io_test_support.h"

using namespace io_test;

namespace {

TEST(IoBadHandles, WithoutDebugFlagNothingHappensAndZeroComesBack) {
    const std::string dir = makeTempDir();
    // The program takes its case number from this file; 0 matches none of the numbered misuses in
    // the next test and lets one run report on all the probes.
    writeFile(dir + "/case.txt", "0\r\n");
    ProcessResult r = runIn(dir, "io_bad_handles");
    ASSERT_EQ(r.exitCode, 0);
    // The buffer size of CopyStream is checked with or without the flag: 0
    // would copy forever.
    EXPECT_EQ(r.err, "Error!: Illegal buffer size\n");
    const std::vector<std::string> expected = {
        "peek_freed=0", "size_freed=0", "read_closed=0", "seek_closed=0", "next_closed_dir=",
        "host_ip_outside=0", "udp_closed=0", "accept_closed=0", "poke_outside=0", "peek_outside=0",
        "eof_closed_tcp=0", "tcp_ip_of_none=0",
    };
    EXPECT_EQ(readReport(dir), expected);
    // The refused copy leaves its target empty.
    EXPECT_EQ(readFile(dir + "/copy.txt"), "");
}

TEST(IoBadHandles, WithDebugFlagEachMisuseIsItsRuntimeError) {
    // Each number selects one misuse, and its text is the error expected from that run. Case 15
    // expects the same message that the run without the flag prints, since that check does not
    // depend on the flag.
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "krBank does not exist"},    {2, "krBank does not exist"},
        {3, "Stream does not exist"},    {4, "File does not exist"},
        {5, "File does not exist"},      {6, "Directory does not exist"},
        {7, "Host index out of range"},  {8, "UDP Stream does not exist"},
        {9, "TCP Server does not exist"}, {10, "Offset out of range"},
        {11, "Offset out of range"},     {12, "Stream does not exist"},
        {13, "Stream does not exist"},   {14, "TCP Stream does not exist"},
        {15, "Illegal buffer size"},
    };
    // Every case gets a new folder and a run of its own, because one run is asked for one error
    // and must not see the case.txt of another.
    for (const auto& [which, error] : cases) {
        const std::string dir = makeTempDir();
        writeFile(dir + "/case.txt", std::to_string(which) + "\r\n");
        DebugRun run = runDebug(dir, "io_bad_handles");
        EXPECT_EQ(run.error(), error) << "case " << which;
    }
}

}  // namespace
