/* The language support symbols for test programs: the internal entry
 * points with the records that compiled code emits for typed objects, arrays
 * and data statements, and logging helpers. */
#ifndef KORVO_LANG_H
#define KORVO_LANG_H

#include "korvo.h"

/* Type descriptors: data symbols of the runtime. */
extern int __krIntType, __krFltType, __krStrType, __krCStrType;

typedef struct krObj krObj;
struct krObj {
    int* fields;
    krObj* next;
    krObj* prev;
    void* type;
    int refCount;
};

/* A user type of N fields, as the compiler lays it out. */
#define KR_OBJ_TYPE(N)      \
    struct {                \
        int id;             \
        krObj used;         \
        krObj free;         \
        int fieldCount;     \
        void* fieldTypes[N];\
    }

typedef struct {
    int id; /* 6 */
    int size;
    void* elementType;
} krVecType;

/* A dynamic array of N dimensions. */
#define KR_ARRAY(N)     \
    struct {            \
        int* data;      \
        int elementType;\
        int dims;       \
        int scales[N];  \
    }

typedef struct {
    int type; /* 0 end, 1 int, 2 float, 4 C string */
    union {
        int i;
        float f;
        const char* text;
    } value;
} krDataItem;

/* Arrays and vectors */
int* KR_CALL __krVecAlloc(krVecType* t);
void KR_CALL __krVecFree(int* vec, krVecType* t);
void KR_CALL __krVecBoundsEx(void);
void KR_CALL __krDimArray(void* array);
void KR_CALL __krUndimArray(void* array);
void KR_CALL __krArrayBoundsEx(void);

/* Typed objects */
krObj* KR_CALL __krObjNew(void* type);
void KR_CALL __krObjDelete(krObj* o);
void KR_CALL __krObjDeleteEach(void* type);
void KR_CALL __krObjRelease(krObj* o);
void KR_CALL __krObjStore(krObj** var, krObj* o);
int KR_CALL __krObjCompare(krObj* a, krObj* b);
krObj* KR_CALL __krObjNext(krObj* o);
krObj* KR_CALL __krObjPrev(krObj* o);
krObj* KR_CALL __krObjFirst(void* type);
krObj* KR_CALL __krObjLast(void* type);
void KR_CALL __krObjInsBefore(krObj* o, krObj* target);
void KR_CALL __krObjInsAfter(krObj* o, krObj* target);
int KR_CALL __krObjEachFirst(krObj** var, void* type);
int KR_CALL __krObjEachNext(krObj** var);
int KR_CALL __krObjEachFirst2(krObj** var, void* type);
int KR_CALL __krObjEachNext2(krObj** var);
krStr* KR_CALL __krObjToStr(krObj* o);
int KR_CALL __krObjToHandle(krObj* o);
krObj* KR_CALL __krObjFromHandle(int handle, void* type);
void KR_CALL __krNullObjEx(void);

/* Data statements */
void KR_CALL __krRestore(const krDataItem* item);
int KR_CALL __krReadInt(void);
float KR_CALL __krReadFloat(void);
krStr* KR_CALL __krReadStr(void);

/* Numeric routines */
int KR_CALL __krAbs(int n);
int KR_CALL __krSgn(int n);
int KR_CALL __krMod(int a, int b);
float KR_CALL __krFAbs(float f);
float KR_CALL __krFSgn(float f);
float KR_CALL __krFMod(float a, float b);
float KR_CALL __krFPow(float a, float b);

/* User libraries */
void KR_CALL __krLoadLibs(const char* table);
const char* KR_CALL __krStrToCStr(krStr* s);
krStr* KR_CALL __krCStrToStr(const char* text);

/* Logging helpers: one DebugLog line per result. */
static inline krStr* cat(krStr* a, krStr* b) { return __krStrConcat(a, b); }
static inline void logText(const char* label, krStr* s) { _fdebuglog(cat(S(label), s)); }
static inline void logInt(const char* label, int n) { logText(label, __krStrFromInt(n)); }
static inline void logFloat(const char* label, float f) { logText(label, __krStrFromFloat(f)); }
/* A string in brackets, so that blanks at its ends show. */
static inline void logQuoted(const char* label, krStr* s) { logText(label, cat(cat(S("["), s), S("]"))); }

#endif
