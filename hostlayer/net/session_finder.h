#pragma once
// Finds sessions: a UDP request to the enumeration port of each searched
// address, and the hosts' answers (instance id, name, TCP port). An entry
// expires a few seconds after its last answer.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hostlayer/net/session_settings.h"
#include "hostlayer/net/session_wire.h"

namespace host::net {

struct FoundSession {
    wire::InstanceId instance{};
    std::string name;
    uint32_t ip = 0;  // where the answer came from
    int port = 0;     // the host's TCP port
};

class SessionFinder {
public:
    SessionFinder(const SessionSettings& settings, std::vector<uint32_t> addresses, int expireMs = 3000);
    ~SessionFinder();
    SessionFinder(const SessionFinder&) = delete;
    SessionFinder& operator=(const SessionFinder&) = delete;

    bool ok() const { return socket_ >= 0; }
    // Sends a request to every searched address.
    void ask();
    // Reads the answers that have arrived, waiting up to `waitMs` for the first.
    void collect(int waitMs = 0);
    // The live entries, in the order they were first seen.
    std::vector<FoundSession> sessions();

private:
    struct Entry {
        FoundSession session;
        std::chrono::steady_clock::time_point lastAnswer;
    };
    int socket_ = -1;
    int port_;
    uint32_t nonce_;
    std::vector<uint32_t> addresses_;
    std::chrono::milliseconds expire_;
    std::vector<Entry> entries_;
};

// Searches the addresses for up to `waitMs` and gives the first session named
// exactly `name` (same bytes, same case).
std::optional<FoundSession> findSessionNamed(const SessionSettings& settings, const std::vector<uint32_t>& addresses,
                                             const std::string& name, int waitMs);

// 16 random bytes (also used for request nonces).
wire::InstanceId randomInstanceId();

// The answer a host gives to an enumeration request; empty when the request
// is not one.
std::string enumerationAnswer(const char* request, int size, const wire::InstanceId& instance, int tcpPort,
                              const std::string& name);

}  // namespace host::net
