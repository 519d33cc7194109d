#pragma once
// An owning reference to a Launcher object: it holds one count of the
// object's references and gives it back (freeing the object at 0) when it is
// reset, assigned another object or destroyed. Copies count one more
// reference; moves hand the one they hold over.
#include <cstddef>
#include <type_traits>
#include <utility>

#include "guiruntime/object/krobject.h"

template <class T>
class KRRef {
public:
    KRRef() = default;
    KRRef(std::nullptr_t) {}

    // Takes over a reference the caller owns already: a new object, or an
    // answer that is a new reference.
    static KRRef adopt(T* object) {
        KRRef ref;
        ref.object_ = object;
        return ref;
    }
    // Counts one more reference to an object that someone else holds.
    static KRRef retain(T* object) {
        if (object) ++object->refCount;
        return adopt(object);
    }

    KRRef(const KRRef& other) : object_(retain(other.object_).take()) {}
    KRRef(KRRef&& other) noexcept : object_(other.take()) {}
    // From a reference to a derived class.
    template <class U>
        requires std::is_convertible_v<U*, T*>
    KRRef(KRRef<U>&& other) noexcept : object_(other.take()) {}
    // The new reference is counted before the old one is given back, so
    // assigning an object to the reference that holds it keeps it alive.
    KRRef& operator=(KRRef other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~KRRef() { KRObject::release(object_); }

    void reset() { *this = nullptr; }

    T* get() const { return object_; }
    operator T*() const { return object_; }
    T* operator->() const { return object_; }

    // One more reference, for a caller that takes ownership of the answer.
    T* share() const { return retain(object_).take(); }
    // Hands the held reference over to the caller and holds none.
    T* take() { return std::exchange(object_, nullptr); }

private:
    T* object_ = nullptr;
};

// Shorthands: KRRef<T>::adopt and KRRef<T>::retain with T taken from the argument.
template <class T>
KRRef<T> adopted(T* object) {
    return KRRef<T>::adopt(object);
}
template <class T>
KRRef<T> retained(T* object) {
    return KRRef<T>::retain(object);
}

template <class T>
int32_t handleOf(const KRRef<T>& ref) {
    return handleOf(ref.get());
}
