/*
 * Reports machines whose deadline has passed, marking each entry so that later calls skip it until
 * expect() renews it.
 */
#include "hostlayer/net/session_unlinked.h"

namespace host::net {

std::vector<uint32_t> UnlinkedMachines::overdue(Clock::time_point now) {
    std::vector<uint32_t> due;
    for (auto& [machine, d] : due_) {
        if (d.past || now < d.by) continue;
        d.past = true;
        due.push_back(machine);
    }
    return due;
}

}  // namespace host::net
