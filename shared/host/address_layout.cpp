#include "shared/host/address_layout.h"

#include <sys/mman.h>
#include <sys/personality.h>
#include <unistd.h>

#include <cstdint>

namespace {

// Whether new mappings already land below 0x80000000, as they do under an
// emulator, which lays out the address space itself whatever the
// personality says.
bool mappingsAreLow() {
    void* probe = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) return false;
    munmap(probe, 4096);
    return reinterpret_cast<uintptr_t>(probe) < 0x80000000u;
}

}  // namespace

void ensureLowAddressLayout(char** argv) {
    const int current = personality(0xffffffff);
    if (current == -1 || (current & ADDR_COMPAT_LAYOUT) || mappingsAreLow()) return;
    if (personality(current | ADDR_COMPAT_LAYOUT) == -1) return;
    execv("/proc/self/exe", argv);
    // Running on with the usual layout is better than not running.
}
