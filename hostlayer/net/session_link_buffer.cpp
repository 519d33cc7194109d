#include "hostlayer/net/session_link_buffer.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace host::net {
namespace {

// Storage past this size is mapped on its own: the allocator would keep a
// freed block of it for later (its threshold for mapping rises as such
// blocks are freed), and the largest frames would pin their size per link.
constexpr size_t kMappedFrom = 64u << 10;
constexpr size_t kPage = 4096;
// An empty buffer keeps storage up to this size for the next bytes; more
// goes back at once.
constexpr size_t kKeptWhenEmpty = 4096;

bool mapped(size_t capacity) {
    return capacity > kMappedFrom;
}

char* allocate(size_t capacity) {
    if (!mapped(capacity)) return static_cast<char*>(std::malloc(capacity));
    void* p = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<char*>(p);
}

void deallocate(char* data, size_t capacity) {
    if (!data) return;
    if (mapped(capacity)) {
        ::munmap(data, capacity);
    } else {
        std::free(data);
    }
}

size_t roundedUp(size_t capacity) {
    return mapped(capacity) ? (capacity + kPage - 1) / kPage * kPage : capacity;
}

}  // namespace

size_t LinkBuffer::growthFor(size_t total) const {
    const size_t now = charged(capacity_), then = charged(roundedUp(total));
    return then > now ? then - now : 0;
}

bool LinkBuffer::resize(size_t capacity) {
    capacity = roundedUp(capacity);
    const size_t growth = growthFor(capacity);
    if (growth && !budget_.allows(growth)) return false;
    char* data = allocate(capacity);
    if (!data) return false;
    const size_t n = size();
    if (n) std::memcpy(data, data_ + begin_, n);
    deallocate(data_, capacity_);
    budget_.used = budget_.used - charged(capacity_) + charged(capacity);
    data_ = data;
    capacity_ = capacity;
    begin_ = 0;
    end_ = n;
    return true;
}

void LinkBuffer::compact() {
    const size_t n = size();
    if (begin_ && n) std::memmove(data_, data_ + begin_, n);
    begin_ = 0;
    end_ = n;
}

bool LinkBuffer::fit(size_t total) {
    if (capacity_ < total) return resize(total);
    if (capacity_ - end_ < total - std::min(total, size())) compact();
    return true;
}

bool LinkBuffer::append(const char* bytes, size_t n) {
    if (room() < n) {
        // Moving the rest to the front costs no more than the bytes taken
        // before it; otherwise the storage grows by half again.
        if (capacity_ - size() >= n && begin_ >= size()) {
            compact();
        } else if (!resize(std::max(size() + n, capacity_ + capacity_ / 2))) {
            return false;
        }
    }
    if (n) std::memcpy(data_ + end_, bytes, n);
    end_ += n;
    return true;
}

void LinkBuffer::consume(size_t n) {
    begin_ += std::min(n, size());
    if (empty()) {
        begin_ = end_ = 0;
        if (capacity_ > kKeptWhenEmpty) release();
    } else if (mapped(capacity_) && size() <= capacity_ / 4) {
        // The large frame that needed this storage is gone: what is left
        // moves to storage of its own size.
        resize(std::max(size(), kKeptWhenEmpty));
    }
}

void LinkBuffer::release() {
    deallocate(data_, capacity_);
    budget_.used -= charged(capacity_);
    data_ = nullptr;
    capacity_ = 0;
    begin_ = end_ = 0;
}

}  // namespace host::net
