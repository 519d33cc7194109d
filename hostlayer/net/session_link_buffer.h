#pragma once
// The bytes a session link has read and not taken, or queued and not sent.
// Every buffer of a session draws its storage from one budget, so that many
// links together cannot take this machine's memory from its program; storage
// beyond a small size is mapped from the system for itself alone, so that
// giving it back returns it to the system, not only to the allocator.
#include <cstddef>
#include <string_view>

namespace host::net {

struct BufferBudget {
    size_t used = 0;    // bytes of storage all buffers hold beyond their own shares
    size_t limit = 0;   // what they may hold together
    size_t shares = 0;  // what is set aside for every buffer's own share, held or not
    // Storage beyond the shares that may come on top of what is held.
    size_t committed() const { return used + shares; }
    bool allows(size_t more) const { return more <= limit && committed() <= limit - more; }
};

class LinkBuffer {
public:
    // Storage up to `share` is this buffer's own: set aside in the budget
    // from the start, so that no other buffer can take it.
    explicit LinkBuffer(BufferBudget& budget, size_t share = 0) : budget_(budget), share_(share) {
        budget_.shares += share_;
    }
    ~LinkBuffer() {
        release();
        budget_.shares -= share_;
    }
    LinkBuffer(const LinkBuffer&) = delete;
    LinkBuffer& operator=(const LinkBuffer&) = delete;

    std::string_view view() const { return {data_ + begin_, end_ - begin_}; }
    size_t size() const { return end_ - begin_; }
    bool empty() const { return begin_ == end_; }
    size_t capacity() const { return capacity_; }
    // What storage of `total` bytes would take from the budget beyond what
    // this buffer holds now: nothing within its share.
    size_t growthFor(size_t total) const;

    // Makes the storage hold at least `total` bytes, all free ones at the
    // back; false (and nothing changed) when the budget or the system has no
    // room for it.
    bool fit(size_t total);
    // The free bytes at the back, and how many of them were filled.
    char* tail() { return data_ + end_; }
    size_t room() const { return capacity_ - end_; }
    void filled(size_t n) { end_ += n; }
    // Adds bytes at the back, growing the storage by half again at least;
    // false (and nothing added) when there is no room for them.
    bool append(const char* bytes, size_t n);
    // Drops `n` bytes from the front; storage they alone needed goes back.
    void consume(size_t n);
    // Drops everything and gives the storage back.
    void release();

private:
    bool resize(size_t capacity);
    void compact();

    size_t charged(size_t capacity) const { return capacity > share_ ? capacity - share_ : 0; }

    BufferBudget& budget_;
    size_t share_;
    char* data_ = nullptr;
    size_t capacity_ = 0;
    size_t begin_ = 0;
    size_t end_ = 0;
};

}  // namespace host::net
