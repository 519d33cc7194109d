#include "shared/host/process_name.h"

#include <sys/prctl.h>

#include <cstring>

void nameProcessAfterProgram(const char* argv0) {
    if (!argv0) return;
    const char* slash = std::strrchr(argv0, '/');
    const char* name = slash ? slash + 1 : argv0;
    if (*name) prctl(PR_SET_NAME, name, 0, 0, 0);  // cut to 15 bytes, as the kernel does
}
