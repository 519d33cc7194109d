/*
 * Decides once, on construction, whether a session bus can be found, and holds a placeholder
 * address in the environment until destruction if not.
 */
#include "hostlayer/base/session_bus.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace host {

namespace {

constexpr const char* addressVariable = "DBUS_SESSION_BUS_ADDRESS";

bool sessionBusUnreachable() {
    // An empty variable counts as unset here and below.
    if (const char* address = std::getenv(addressVariable); address && *address) return false;
    if (const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR"); runtimeDir && *runtimeDir) {
        if (access((std::string(runtimeDir) + "/bus").c_str(), F_OK) == 0) return false;
    }
    return access("/usr/bin/dbus-launch", X_OK) != 0;
}

}  // namespace

UnreachableSessionBusScope::UnreachableSessionBusScope() : marked_(sessionBusUnreachable()) {
    // An address type libdbus does not know fails at once, without a fork.
    if (marked_) setenv(addressVariable, "disabled:", 1);
}

UnreachableSessionBusScope::~UnreachableSessionBusScope() {
    // marked_ is false when a real address was set, so that address is never removed.
    if (marked_) unsetenv(addressVariable);
}

}  // namespace host
