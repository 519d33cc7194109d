// Main's inverse trigonometry in degrees rounds the exact product once.
#include <gtest/gtest.h>

#include "tests/support/degree_rounding_cases.h"
#include "tests/support/registered_commands.h"

namespace {

TEST(MathsDegrees, InverseTrigRoundsTheExactProductOnce) {
    const auto failures = degreeRoundingFailures([](const char* signature) { return registeredAddress(signature); });
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}

}  // namespace
