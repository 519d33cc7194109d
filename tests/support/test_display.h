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
