#pragma once
// How much memory the machine has and how much of it is free to take.
#include <cstdint>

namespace host {

struct MemoryFigures {
    uint64_t totalBytes = 0;
    uint64_t availableBytes = 0;  // free now, counting caches the system gives back
};

// Zero figures when the system does not tell.
MemoryFigures systemMemory();

// Surfaces live in the machine's memory, so its figures are the video
// memory's: a figure as a command answers it, at most what an int holds.
int32_t videoMemoryFigure(uint64_t bytes);

}  // namespace host
