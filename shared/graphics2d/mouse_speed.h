#pragma once
// MouseXSpeed and its kin in both runtimes: the move since the last time asked.
#include <cstdint>

inline int32_t speedSince(int32_t now, int32_t& last) {
    const int32_t speed = now - last;
    last = now;
    return speed;
}
