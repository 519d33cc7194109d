// Programs that call the input commands, run as processes.
#include <gtest/gtest.h>

#include "tests/support/process_runner.h"

namespace {

TEST(InputPrograms, EveryCommandLinksAndReadsIdleDevices) {
    ProcessResult r = runProcess({modulePath("input_commands")});
    EXPECT_EQ(r.err, "Error!: keys=0 x=5 y=7 mouse=0 joy=0 axes=0.0 di=0/1 x=0\n");
    EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
