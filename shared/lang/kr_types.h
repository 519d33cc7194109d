#pragma once
// The records that compiled code and the runtime share for arrays and typed
// objects. Compiled code emits the type and array descriptors in its own data,
// so every layout here is fixed to the byte (32-bit fields, little-endian).
#include <cstdint>

struct krStr;

// Type ids: the first field of every type descriptor.
enum krTypeId : int32_t {
    kIntType = 1,
    kFloatType = 2,
    kStrType = 3,
    kCStrType = 4,
    kObjType = 5,
    kVecType = 6,
};

struct krType {
    int32_t id;
};

struct krObjType;

// One 32-bit field slot of an object or element of a vector or array.
union krSlot {
    int32_t i;
    float f;
    krStr* s;
    const char* cstr;
    struct krObj* obj;
    krSlot* vec;
};

// A typed object: a 20-byte header, then its field slots. The two list
// sentinels of every krObjType share the header and have a null type.
struct krObj {
    krSlot* fields;  // the slots after the header; null marks a deleted object
    krObj* next;
    krObj* prev;
    krObjType* type;
    int32_t refCount;
};

struct krObjType {
    int32_t id;  // kObjType
    krObj used;  // the live (and still referenced deleted) objects, in order
    krObj free;  // objects ready for reuse
    int32_t fieldCount;
    krType* fieldTypes[1];  // fieldCount entries
};

struct krVecType {
    int32_t id;  // kVecType
    int32_t size;
    krType* elementType;
};

// A dynamic array. Before dimensioning the scales hold each dimension's upper
// bound; afterwards scales[i] is the product of the counts of dimensions 0..i.
struct krArray {
    krSlot* data;
    int32_t elementType;  // a krTypeId, not a pointer
    int32_t dims;
    int32_t scales[1];  // dims entries
};

static_assert(sizeof(void*) == 4, "the shared records are laid out for 32-bit code");
static_assert(sizeof(krObj) == 20);
static_assert(__builtin_offsetof(krObjType, used) == 4);
static_assert(__builtin_offsetof(krObjType, free) == 24);
static_assert(__builtin_offsetof(krObjType, fieldCount) == 44);
static_assert(__builtin_offsetof(krObjType, fieldTypes) == 48);
static_assert(__builtin_offsetof(krVecType, elementType) == 8);
static_assert(__builtin_offsetof(krArray, scales) == 12);

// The descriptors of the four built-in types, offered to compiled code as
// data symbols (see type_descriptors.h).
extern krType krIntType;
extern krType krFltType;
extern krType krStrType;
extern krType krCStrType;
