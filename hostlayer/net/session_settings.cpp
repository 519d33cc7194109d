/*
 * Builds the session's settings from environment variables; a value that is missing or does not
 * parse leaves its default in place, and nothing is reported.
 */
#include "hostlayer/net/session_settings.h"

#include <cstdlib>
#include <sstream>
#include <string>

#include "hostlayer/net/sockets.h"

namespace host::net {
namespace {

std::string variable(const char* name) {
    // getenv gives null for an unset variable, from which no string may be built.
    const char* v = std::getenv(name);
    return v ? v : "";
}

int number(const char* name, int fallback, int low, int high) {
    const std::string text = variable(name);
    if (text.empty()) return fallback;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // Nothing is clamped: for the port, both "70000" and "80x" (end stops at the x) give the
    // fallback.
    return *end == 0 && v >= low && v <= high ? static_cast<int>(v) : fallback;
}

}  // namespace

SessionSettings sessionSettingsFromEnvironment() {
    SessionSettings s;
    if (auto ip = parseDotted(variable("KORVO_NET_ADDRESS"))) s.localAddress = *ip;
    s.enumerationPort = number("KORVO_NET_PORT", kDefaultEnumerationPort, 1, 65535);
    s.peerTimeoutMs = number("KORVO_NET_TIMEOUT_MS", kDefaultPeerTimeoutMs, 100, 600000);
    std::istringstream list(variable("KORVO_NET_SEARCH"));
    for (std::string item; std::getline(list, item, ',');) {
        if (auto ip = parseDotted(item)) s.dialogSearch.push_back(*ip);
    }
    // Also reached when no listed address parsed, so the list is never empty.
    if (s.dialogSearch.empty()) s.dialogSearch.push_back(0xFFFFFFFFu);
    return s;
}

}  // namespace host::net
