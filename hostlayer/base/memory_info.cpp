/*
 * Reads total and available memory from /proc/meminfo as bytes, and narrows a byte count to a
 * signed 32-bit figure.
 */
#include "hostlayer/base/memory_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace host {

MemoryFigures systemMemory() {
    MemoryFigures figures;
    std::FILE* f = std::fopen("/proc/meminfo", "re");
    if (!f) return figures;
    char line[128];
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long kib = 0;
        if (std::sscanf(line, "MemTotal: %llu kB", &kib) == 1) figures.totalBytes = kib * 1024;
        else if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) figures.availableBytes = kib * 1024;
    }
    std::fclose(f);
    // If no MemTotal line was read, total is still zero, and this makes the available figure zero
    // too.
    if (figures.availableBytes > figures.totalBytes) figures.availableBytes = figures.totalBytes;
    return figures;
}

int32_t videoMemoryFigure(uint64_t bytes) {
    // The minimum is taken in 64 bits before the cast, so 4 GiB gives 2147483647 instead of
    // wrapping to 0.
    return static_cast<int32_t>(std::min<uint64_t>(bytes, INT32_MAX));
}

}  // namespace host
