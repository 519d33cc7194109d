#include "hostlayer/base/executable_memory.h"

#include <sys/mman.h>

namespace host {

void* allocateExecutableMemory(size_t size) {
    if (size == 0) size = 1;
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

}  // namespace host
