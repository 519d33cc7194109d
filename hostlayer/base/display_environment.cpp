/*
 * Tracks whether the environment names a display and reports on stderr when the program goes
 * without one. The given-up name and the flag that limits the message to once per process live in
 * one static record, shared by both reporting paths.
 */
#include "hostlayer/base/display_environment.h"

#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

const char* named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

struct Missing {
    std::string givenUp;  // the display that could not be opened
    bool said = false;
};

Missing& missing() {
    static Missing m;
    return m;
}

void say() {
    if (missing().said) return;
    missing().said = true;
    std::fprintf(stderr, "%s: running without a display\n", missingDisplay().c_str());
    std::fflush(stderr);
}

}  // namespace

bool displayNamed() {
    return named("DISPLAY") || named("WAYLAND_DISPLAY");
}

void giveUpNamedDisplay() {
    const char* wayland = named("WAYLAND_DISPLAY");
    const char* x = named("DISPLAY");
    if (!wayland && !x) return;
    // The name is copied before the message, which quotes it, and before unsetenv removes the
    // variable it came from.
    missing().givenUp = wayland ? wayland : x;
    say();
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DISPLAY");
}

std::string missingDisplay() {
    const Missing& m = missing();
    if (!m.givenUp.empty()) return "The display " + m.givenUp + " cannot be opened";
    return std::getenv("DISPLAY") ? "DISPLAY is empty" : "DISPLAY is not set";
}

void sayRunningWithoutDisplay() {
    // With nothing given up, a DISPLAY that exists here must be empty, which is the silent case.
    if (displayNamed() || (missing().givenUp.empty() && std::getenv("DISPLAY"))) return;
    say();
}

}  // namespace host
