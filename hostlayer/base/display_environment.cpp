#include "hostlayer/base/display_environment.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace host {

namespace {

const char* named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

}  // namespace

bool displayNamed() {
    return named("DISPLAY") || named("WAYLAND_DISPLAY");
}

void giveUpNamedDisplay() {
    const char* wayland = named("WAYLAND_DISPLAY");
    const char* x = named("DISPLAY");
    if (!wayland && !x) return;
    const std::string name = wayland ? wayland : x;
    std::fprintf(stderr, "The display %s cannot be opened: running without a display\n", name.c_str());
    std::fflush(stderr);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DISPLAY");
}

}  // namespace host
