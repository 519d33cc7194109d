#include "runtime/core/host/address_layout.h"

#include <sys/personality.h>
#include <unistd.h>

void ensureLowAddressLayout(char** argv) {
    const int current = personality(0xffffffff);
    if (current == -1 || (current & ADDR_COMPAT_LAYOUT)) return;
    if (personality(current | ADDR_COMPAT_LAYOUT) == -1) return;
    execv("/proc/self/exe", argv);
    // Running on with the usual layout is better than not running.
}
