// 3D entities driven by a program run as a process, through Graphics3D.
#include <gtest/gtest.h>

#include "tests/support/process_runner.h"

TEST(EntityPrograms, EntitiesMoveTurnNestAndGoWithTheMode) {
    ProcessResult r = runProcess({modulePath("engine3d_entities")});
    EXPECT_EQ(r.err,
              "Error!: moved x=-1000 y=0 z=0 child_x=-3000 children=1 px=80000 py=60000 after_end=0\n");
    EXPECT_EQ(r.exitCode, 0);
}
