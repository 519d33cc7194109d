#pragma once
// The system's millisecond clock and sleeping.
#include <cstdint>

namespace host {

// Milliseconds of a monotonic clock; wraps around after 2^32.
uint32_t millisecs();

void sleepMillisecs(int ms);

}  // namespace host
