#pragma once
// Where and how the session protocol talks, read from the environment:
//   KORVO_NET_ADDRESS     this machine's own address (dotted); every socket of
//                         a session binds to it. Default: every interface.
//   KORVO_NET_PORT        the UDP port on which hosts answer searches.
//   KORVO_NET_SEARCH      comma-separated addresses that the start dialog
//                         searches. Default: the local network's broadcast.
//   KORVO_NET_TIMEOUT_MS  how long a silent peer stays in the session.
#include <cstdint>
#include <vector>

namespace host::net {

constexpr int kDefaultEnumerationPort = 23871;
constexpr int kDefaultPeerTimeoutMs = 4000;

struct SessionSettings {
    uint32_t localAddress = 0;
    int enumerationPort = kDefaultEnumerationPort;
    std::vector<uint32_t> dialogSearch;
    int peerTimeoutMs = kDefaultPeerTimeoutMs;
    // Heartbeats go out four times per time-out.
    int heartbeatMs() const { return peerTimeoutMs / 4 > 20 ? peerTimeoutMs / 4 : 20; }
};

SessionSettings sessionSettingsFromEnvironment();

}  // namespace host::net
