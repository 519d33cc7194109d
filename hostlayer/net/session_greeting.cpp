#include "hostlayer/net/session_greeting.h"

#include "hostlayer/net/session_finder.h"

namespace host::net {

MachineSecret newMachineSecret() {
    // The same 16 random bytes as an instance id.
    return randomInstanceId();
}

bool greetingProves(uint32_t knownIp, const MachineSecret& knownSecret, uint32_t peerIp, const MachineSecret& shown) {
    // Every byte is looked at, whatever the first difference.
    uint8_t differ = 0;
    for (size_t i = 0; i < knownSecret.size(); ++i) differ |= knownSecret[i] ^ shown[i];
    const volatile uint8_t settled = differ;
    return peerIp == knownIp && (knownSecret == kNoSecret || settled == 0);
}

void writeSecret(wire::Writer& w, const MachineSecret& secret) {
    w.bytes(secret.data(), secret.size());
}

MachineSecret readSecret(wire::Reader& r) {
    return r.id();
}

}  // namespace host::net
