// Keyframe animation as programs see it, run as processes that write a
// report (numbers in thousandths).
#include <gtest/gtest.h>

#include "tests/support/process_runner.h"

namespace {

TEST(AnimationPrograms, KeysPlayThroughTheWorldUpdateAndPlayWithoutAnimationEndsTheRun) {
    const std::string report = makeTempDir() + "/report.txt";
    ProcessResult r = runProcess({modulePath("engine3d_animation"), report});
    EXPECT_EQ(readFile(report),
              "seq 0 pingpong=8000,0,0 time=8000 back=7000 extract=1 at=7500,0,0 length=5 animating=0\r\n");
    // Raised whatever the debug flag.
    EXPECT_EQ(r.err, "Error!: Entity has no animation\n");
    EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
