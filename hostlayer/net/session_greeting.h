#pragma once
// What a greeting must show to be taken as a machine's. Machines often share
// an address (several programs on one computer, players behind one NAT), so
// the address alone does not tell them apart: when the host admits a machine
// it draws a random secret for it and each machine in the session, tells the
// newcomer all of them in its Welcome and each machine its own with the news
// of the join. A greeting names its machine and shows the secret the two
// share, which no third machine knows.
#include <array>
#include <cstdint>

#include "hostlayer/net/session_wire.h"

namespace host::net {

using MachineSecret = std::array<uint8_t, 16>;

// All zeros: the host told no secret (an older host), and a greeting from the
// machine's address is taken on the address alone.
constexpr MachineSecret kNoSecret{};

// A fresh secret from the system's random source.
MachineSecret newMachineSecret();

// Whether a greeting that came from `peerIp` and showed `shown` is the machine
// the host announced at `knownIp` with `knownSecret`. The secrets are compared
// in constant time, so that the time of a refusal tells nothing of the secret.
bool greetingProves(uint32_t knownIp, const MachineSecret& knownSecret, uint32_t peerIp, const MachineSecret& shown);

void writeSecret(wire::Writer& w, const MachineSecret& secret);
MachineSecret readSecret(wire::Reader& r);

}  // namespace host::net
