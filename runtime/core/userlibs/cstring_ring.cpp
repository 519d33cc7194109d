/*
 * Copies each text into the next of a fixed set of reusable heap buffers, replacing a buffer only
 * when the text does not fit.
 */
#include "runtime/core/userlibs/cstring_ring.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace cstring_ring {
namespace {

constexpr unsigned kEntries = 256;

struct Entry {
    char* buffer = nullptr;
    size_t capacity = 0;  // the longest text the buffer holds
};

Entry ring[kEntries];
unsigned counter = 0;

}  // namespace

const char* store(const std::string& text) {
    Entry& entry = ring[counter++ % kEntries];
    if (!entry.buffer || entry.capacity < text.size()) {
        std::free(entry.buffer);
        entry.buffer = static_cast<char*>(std::malloc(text.size() + 1));
        if (!entry.buffer) {
            // With the pointer null and the capacity 0, the next turn of this entry simply
            // allocates again.
            entry.capacity = 0;
            throw std::bad_alloc();
        }
        entry.capacity = text.size();
    }
    std::memcpy(entry.buffer, text.data(), text.size());
    // The allocation has one byte beyond the capacity for this terminator.
    entry.buffer[text.size()] = 0;
    return entry.buffer;
}

}  // namespace cstring_ring
