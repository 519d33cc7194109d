#pragma once
// Machines of the session that this one has never been linked with: a
// newcomer the host announced whose greeting has not come, or a machine
// listed in this one's Welcome that did not answer its greeting (a stranger
// may have crowded its connection out). Left alone, such a pair would miss
// each other's players and messages for the rest of the session, and nobody
// would know; a link not made in time is taken for a broken one instead.
#include <chrono>
#include <cstdint>
#include <map>
#include <vector>

namespace host::net {

class UnlinkedMachines {
public:
    using Clock = std::chrono::steady_clock;

    // `machine` has until `by` to be linked with this one.
    void expect(uint32_t machine, Clock::time_point by) { due_[machine] = {by, false}; }
    // The two are linked now. True when nothing was linked between them
    // before: neither has told the other its players yet.
    bool linked(uint32_t machine) { return due_.erase(machine) > 0; }
    // The machine left: nothing is awaited of it.
    void forget(uint32_t machine) { due_.erase(machine); }
    // The machines whose time has run out by `now`, each once.
    std::vector<uint32_t> overdue(Clock::time_point now);

private:
    struct Due {
        Clock::time_point by;
        bool past;
    };
    std::map<uint32_t, Due> due_;
};

}  // namespace host::net
