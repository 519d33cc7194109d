#pragma once
// The root of every object that Launcher hands to a program: a reference
// count and membership of the one set of live objects, so that a handle can
// be checked before it is used.
#include <cstdint>
#include <typeinfo>

class KRObject {
public:
    KRObject();
    virtual ~KRObject();

    // End of life once the count reaches 0; deletes the object.
    virtual void free();
    // Answers a query id with a platform value; 0 for every id here.
    virtual int32_t query(int32_t qid);

    // Null-safe: one reference less, and `free` at 0.
    static void release(KRObject* object);

    int32_t refCount = 1;

    KRObject(const KRObject&) = delete;
    KRObject& operator=(const KRObject&) = delete;
};

bool isLiveObject(const void* pointer);
int32_t liveObjectCount();

// Calls `visit` for each live object in address order.
void forEachLiveObject(void (*visit)(KRObject* object, void* context), void* context);

// The runtime error "Invalid %s handle" with the kind word; does not return.
[[noreturn]] void invalidHandle(const char* kind);

// The live object of class T (or derived) behind a handle; null otherwise.
template <class T>
T* liveHandle(int32_t handle) {
    void* p = reinterpret_cast<void*>(static_cast<intptr_t>(handle));
    if (!p || !isLiveObject(p)) return nullptr;
    return dynamic_cast<T*>(static_cast<KRObject*>(p));
}

// The handle check: the handle must be a live object whose class derives from
// T; otherwise "Invalid <kind> handle".
template <class T>
T* castHandle(int32_t handle, const char* kind) {
    T* object = liveHandle<T>(handle);
    if (!object) invalidHandle(kind);
    return object;
}

template <class T>
int32_t handleOf(T* object) {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(object));
}

// The id of a query name, handed out from 10001 in first-use order; the name
// pointer is kept, not copied. More than 256 names: "Out of QIDS!".
int32_t queryId(const char* name);
