// Launcher's inverse trigonometry in degrees rounds the exact product once,
// as Main's does.
#include <gtest/gtest.h>

#include "tests/launcher/launcher_support.h"
#include "tests/support/degree_rounding_cases.h"

namespace {

TEST(LauncherMathsDegrees, InverseTrigRoundsTheExactProductOnce) {
    const auto failures = degreeRoundingFailures([](const char* signature) { return launcherCommand(signature); });
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}

}  // namespace
