#pragma once
// The X display of scripts/test (KORVO_TEST_DISPLAY). Tests that need one
// fail under CI when it is missing and are skipped elsewhere.
#include <cstdlib>
#include <string>

inline std::string testDisplay() {
    const char* display = std::getenv("KORVO_TEST_DISPLAY");
    return display && *display ? display : std::string();
}

inline bool inCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

// In a test body: the display to use, or the test fails (CI) or is skipped.
#define KORVO_REQUIRE_TEST_DISPLAY(display)                                              \
    const std::string display = testDisplay();                                          \
    if (display.empty()) {                                                              \
        if (inCi()) FAIL() << "KORVO_TEST_DISPLAY is not set: run through scripts/test"; \
        GTEST_SKIP() << "no test display (KORVO_TEST_DISPLAY)";                         \
    }
