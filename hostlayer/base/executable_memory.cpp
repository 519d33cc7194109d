#include "hostlayer/base/executable_memory.h"

#include <sys/mman.h>

#include <atomic>

namespace host {
namespace {

// The blocks given out, kept in fixed storage so that a signal handler can
// read them: an entry is filled before the count that publishes it.
struct Block {
    uintptr_t start;
    size_t size;
};
constexpr int kMaxBlocks = 4096;
Block blocks[kMaxBlocks];
std::atomic<int> blockCount{0};

}  // namespace

void* allocateExecutableMemory(size_t size) {
    if (size == 0) size = 1;
    const int slot = blockCount.load();
    if (slot == kMaxBlocks) return nullptr;
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    blocks[slot] = {reinterpret_cast<uintptr_t>(p), size};
    blockCount.store(slot + 1);
    return p;
}

bool inExecutableMemory(uintptr_t address) {
    const int count = blockCount.load();
    for (int i = 0; i < count; ++i) {
        if (address - blocks[i].start < blocks[i].size) return true;
    }
    return false;
}

}  // namespace host
