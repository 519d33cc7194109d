/* The Launcher symbols that test programs call. The commands come from
 * korvo_launcher_commands.h, which the build writes from Launcher's command
 * table ("_f" and the lower-cased name); the internal entry points, whose C
 * types the table does not give, are declared here with one more leading
 * underscore than their registered names. Everything is stdcall.
 * Strings are reference counted; every string result goes on the temporary
 * stack, as compiled code does, and T() makes a temporary from a literal. */
#ifndef KORVO_LAUNCHER_H
#define KORVO_LAUNCHER_H

#include "korvo_launcher_commands.h"

/* Language support */
KRString* KR_CALL __krStrTmp(KRString* s);
void KR_CALL __krStrTmpFree(int n);
KRString* KR_CALL __krStrRetain(KRString* s);
KRString* KR_CALL __krStrRelease(KRString* s);
KRString* KR_CALL __krStrLoad(KRString** var);
KRString* KR_CALL __krStrStore(KRString** var, KRString* s);
int KR_CALL __krStrCompare(KRString* a, KRString* b);
KRString* KR_CALL __krStrConcat(KRString* a, KRString* b);
int KR_CALL __krStrToInt(KRString* s);
KRString* KR_CALL __krStrFromInt(int n);
float KR_CALL __krStrToFloat(KRString* s);
KRString* KR_CALL __krStrFromFloat(float f);
const char* KR_CALL __krStrToCStr(KRString* s);
KRString* KR_CALL __krStrFromCStr(const char* text);
KRString* KR_CALL __krObjToStr(void* object);
void KR_CALL __krInitCStrs(void* table);

/* Typed objects, arrays, data statements and numeric routines: the records
 * compiled code emits are those of Main. */
extern int __krIntType, __krFltType, __krStrType, __krCStrType;
typedef struct krObj krObj;
struct krObj {
    int* fields;
    krObj* next;
    krObj* prev;
    void* type;
    int refCount;
};
#define KR_OBJ_TYPE(N) struct { int id; krObj used; krObj free; int fieldCount; void* fieldTypes[N]; }
#define KR_ARRAY(N) struct { int* data; int elementType; int dims; int scales[N]; }
typedef struct {
    int type; /* 0 end, 1 int, 2 float, 4 C string */
    union {
        int i;
        float f;
        const char* text;
    } value;
} krDataItem;
krObj* KR_CALL __krObjNew(void* type);
void KR_CALL __krObjDelete(krObj* o);
krObj* KR_CALL __krObjFirst(void* type);
int KR_CALL __krObjToHandle(krObj* o);
krObj* KR_CALL __krObjFromHandle(int handle, void* type);
void KR_CALL __krDimArray(void* array);
void KR_CALL __krUndimArray(void* array);
void KR_CALL __krArrayBoundsEx(void);
void KR_CALL __krRestore(const krDataItem* item);
int KR_CALL __krReadInt(void);
float KR_CALL __krReadFloat(void);
KRString* KR_CALL __krReadStr(void);
int KR_CALL __krMod(int a, int b);
float KR_CALL __krFPow(float a, float b);

#define T(text) __krStrFromCStr(text)
/* A command's string result, pushed as compiled code pushes it. */
#define R(result) __krStrTmp(result)

/* Print helpers: each line is one result, so the tests read stdout. The
 * string given to printText is a temporary; it is popped with the others. */
static inline void printText(const char* label, KRString* s) {
    _fprint(__krStrConcat(T(label), s));
    __krStrTmpFree(3);
}

static inline void printInt(const char* label, int n) {
    printText(label, __krStrFromInt(n));
}

static inline void printFloat(const char* label, float f) {
    printText(label, __krStrFromFloat(f));
}

/* The n-th argument of the command line (0-based, split at blanks). */
static inline KRString* argument(int n) {
    KRString* line = R(_fcommandline());
    int start = 1, len = _flen(line);
    for (int i = 0; i <= n; ++i) {
        while (start <= len && _fasc(R(_fmid(line, start, 1))) == ' ') ++start;
        int end = start;
        while (end <= len && _fasc(R(_fmid(line, end, 1))) != ' ') ++end;
        if (i == n) return R(_fmid(line, start, end - start));
        start = end;
    }
    return T("");
}

#endif
