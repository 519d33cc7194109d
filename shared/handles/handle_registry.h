#pragma once
// The live set of one handle family. A handle is the address of the object
// it names, passed to module code as a 32-bit value; a command looks it up
// here (a hash lookup, never a dereference) before touching the object, so a
// freed or made-up handle never reaches freed memory. Iteration and freeing
// everything follow creation order, so that the objects of a family go away
// in the same order on every run.
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "runtime/core/run/errors.h"

template <typename T>
class HandleRegistry {
    using Order = std::map<uint64_t, T*>;

public:
    // Walks the live objects in creation order, yielding T*.
    class Iterator {
    public:
        explicit Iterator(typename Order::const_iterator at) : at_(at) {}
        T* operator*() const { return at_->second; }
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

    // Enters a new object; entering a live one again changes nothing.
    void insert(T* object) {
        auto [at, added] = index_.emplace(object, next_);
        if (!added) return;
        order_.emplace(next_++, object);
    }

    // Drops an object from the set (it is not freed); false when it was not live.
    bool erase(const T* object) {
        auto at = index_.find(object);
        if (at == index_.end()) return false;
        order_.erase(at->second);
        index_.erase(at);
        return true;
    }

    bool contains(const T* object) const { return index_.count(object) != 0; }

    // The live object that a handle names, or null.
    T* find(uint32_t handle) const {
        auto at = index_.find(reinterpret_cast<const T*>(static_cast<uintptr_t>(handle)));
        return at == index_.end() ? nullptr : order_.at(at->second);
    }

    // Main's handle check: a handle that names no live object is the runtime
    // error `missing` while the debug flag is set; otherwise the command does
    // nothing, so the answer is null.
    T* check(uint32_t handle, const char* missing) const {
        T* object = find(handle);
        if (!object && debugMode) runtimePanic(missing);
        return object;
    }

    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    Iterator begin() const { return Iterator(order_.begin()); }
    Iterator end() const { return Iterator(order_.end()); }

    // Frees every object, oldest first: each leaves the set before `release`
    // (delete by default) gets it, so `release` may free or make others.
    template <typename Release>
    void freeAll(Release release) {
        while (!order_.empty()) {
            T* object = order_.begin()->second;
            order_.erase(order_.begin());
            index_.erase(object);
            release(object);
        }
    }
    void freeAll() {
        freeAll([](T* object) { delete object; });
    }

    // Forgets every object without freeing any.
    void clear() {
        index_.clear();
        order_.clear();
    }

private:
    std::unordered_map<const T*, uint64_t> index_;  // object -> creation number
    Order order_;                                   // creation number -> object
    uint64_t next_ = 0;
};
