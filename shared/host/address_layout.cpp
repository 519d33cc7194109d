#include "shared/host/address_layout.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr uintptr_t kLine = 0x80000000u;
constexpr size_t kPage = 4096;

// Whether new mappings land below the line already, as they do where the
// address space is laid out bottom-up (under an emulator, which lays out the
// address space itself, or with the legacy layout).
bool mappingsAreLow() {
    void* probe = mmap(nullptr, kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) return false;
    munmap(probe, kPage);
    return reinterpret_cast<uintptr_t>(probe) < kLine;
}

}  // namespace

void keepMappingsLow() {
    if (mappingsAreLow()) return;
    // The kernel places a mapping in the highest free range that fits (an
    // emulator may place it low from the start). Reserve what it hands out
    // above the line, halving the size whenever the next one would land
    // below it, down to single pages that fill the gaps between libraries.
    for (size_t size = kLine; size >= kPage;) {
        void* p = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) {
            size /= 2;
            continue;
        }
        const uintptr_t start = reinterpret_cast<uintptr_t>(p), end = start + size;
        if (start >= kLine) continue;
        if (end > kLine) {
            munmap(p, kLine - start);  // keep only the part above the line
            continue;
        }
        munmap(p, size);
        size /= 2;
    }
}
