/*
 * Keeps the time-outs and the last host look-up for the socket commands, and writes addresses as
 * text.
 */
#include "shared/sockets/socket_commands.h"

#include <cstdio>
#include <vector>

SocketTimeouts socketTimeouts;

namespace {

std::vector<uint32_t> hostIPs;

}  // namespace

void startSockets() {
    host::net::ignoreBrokenPipe();
    socketTimeouts = SocketTimeouts{};
    hostIPs.clear();
}

std::string dottedIPText(int ip) {
    const uint32_t a = static_cast<uint32_t>(ip);
    char text[20];
    // Top byte first: 0x7F000001 gives 127.0.0.1.
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", a >> 24, (a >> 16) & 255, (a >> 8) & 255, a & 255);
    return text;
}

int lookUpHostIPs(const std::string& name) {
    hostIPs = host::net::lookupHost(name);
    return static_cast<int>(hostIPs.size());
}

// Index 1 reads element 0; on failure ip is left untouched.
bool lookedUpHostIP(int index, int& ip) {
    if (index < 1 || index > static_cast<int>(hostIPs.size())) return false;
    ip = static_cast<int>(hostIPs[static_cast<size_t>(index - 1)]);
    return true;
}
