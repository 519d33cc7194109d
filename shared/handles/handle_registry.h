#pragma once
// The live set of one handle family. A handle is the address of the object
// it names, passed to module code as a 32-bit value; a command looks it up
// here (an ordered lookup, never a dereference) before touching the object, so a
// freed or made-up handle never reaches freed memory. Iteration and freeing
// everything follow creation order, so that the objects of a family go away
// in the same order on every run.
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>

#include "shared/run/errors.h"

// Main's handle policy, for a lookup done here or over several sets: a
// handle that names no live object is the runtime error `missing` while the
// debug flag is set; otherwise the command does nothing, so the answer is null.
template <typename T>
T* checkFound(T* found, const char* missing) {
    if (!found && debugMode) runtimePanic(missing);
    return found;
}

template <typename T>
class HandleRegistry {
    using Order = std::list<T*>;

public:
    // Walks the live objects in creation order, yielding T*.
    class Iterator {
    public:
        explicit Iterator(typename Order::const_iterator at) : at_(at) {}
        T* operator*() const { return *at_; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }

    private:
        typename Order::const_iterator at_;
    };

    HandleRegistry() = default;
    HandleRegistry(const HandleRegistry&) = delete;
    HandleRegistry& operator=(const HandleRegistry&) = delete;
    // A moved list keeps its nodes, so the index stays true.
    HandleRegistry(HandleRegistry&&) = default;
    HandleRegistry& operator=(HandleRegistry&&) = default;

    // Enters a new object; entering a live one again changes nothing.
    void insert(T* object) {
        auto [at, added] = index_.try_emplace(object);
        if (added) at->second = order_.insert(order_.end(), object);
    }

    // Drops an object from the set (it is not freed); false when it was not live.
    bool erase(const T* object) {
        auto at = index_.find(const_cast<T*>(object));
        if (at == index_.end()) return false;
        order_.erase(at->second);
        index_.erase(at);
        return true;
    }

    bool contains(const T* object) const { return index_.count(const_cast<T*>(object)) != 0; }

    // The live object that a handle names, or null.
    T* find(uint32_t handle) const {
        auto at = index_.find(reinterpret_cast<T*>(static_cast<uintptr_t>(handle)));
        return at == index_.end() ? nullptr : at->first;
    }

    // The live object, after Main's check (see checkFound).
    T* check(uint32_t handle, const char* missing) const { return checkFound(find(handle), missing); }

    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    Iterator begin() const { return Iterator(order_.begin()); }
    Iterator end() const { return Iterator(order_.end()); }

    // Frees every object, oldest first: each leaves the set before `release`
    // (delete by default) gets it, so `release` may free or make others.
    template <typename Release>
    void freeAll(Release release) {
        while (!order_.empty()) {
            T* object = order_.front();
            order_.pop_front();
            index_.erase(object);
            release(object);
        }
    }
    void freeAll() {
        freeAll([](T* object) {
            static_assert(sizeof(T) > 0, "deleting an incomplete type skips its destructor");
            delete object;
        });
    }

    // Forgets every object without freeing any.
    void clear() {
        index_.clear();
        order_.clear();
    }

private:
    Order order_;                                              // oldest first
    // Object -> its place in order_. An ordered map: its lookup is a short loop
    // the compiler inlines, where a hash table's goes through calls that cost
    // as much as drawing a small sprite when the code runs emulated.
    std::map<T*, typename Order::iterator> index_;
};
