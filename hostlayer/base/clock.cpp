/*
 * Reads and waits on system time in milliseconds.
 */
#include "hostlayer/base/clock.h"

#include <cerrno>
#include <ctime>

namespace host {

uint32_t millisecs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds are multiplied in 64 bits; only the final cast wraps.
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + ts.tv_nsec / 1000000);
}

void sleepMillisecs(int ms) {
    if (ms <= 0) return;
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    // nanosleep stores the unslept time back in ts, so a signal does not shorten the wait.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

}  // namespace host
