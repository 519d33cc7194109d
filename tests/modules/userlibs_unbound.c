/* A library that cannot be found and a function that a found library lacks:
 * the program runs until it calls one of them. */
#include "korvo_lang.h"

typedef int(KR_CALL* IntInt2)(int, int);

void* kt_add;
void* kt_missing;
void* lost_add;

struct __attribute__((packed)) {
    char plain[sizeof("kt_plain.so")];
    char f1[sizeof("kt_add")];
    void** s1;
    char f2[sizeof("kt_missing")];
    void** s2;
    char end1;
    char lost[sizeof("no_such_lib.dll")];
    char f3[sizeof("kt_add")];
    void** s3;
    char end2;
    char endTable;
} __LIBS = {"kt_plain.so", "kt_add", &kt_add, "kt_missing", &kt_missing, 0,
            "no_such_lib.dll", "kt_add", &lost_add, 0, 0};

static void start(void) {
    __krLoadLibs((const char*)&__LIBS);
    logInt("add=", ((IntInt2)kt_add)(1, 2));
}

void callMissingFunction(void) {
    start();
    ((IntInt2)kt_missing)(1, 2);
    logText("not reached", S(""));
}

void callMissingLibrary(void) {
    start();
    ((IntInt2)lost_add)(1, 2);
    logText("not reached", S(""));
}

/* An empty table declares nothing. */
void emptyTable(void) {
    __krLoadLibs("");
    logText("empty table loaded", S(""));
}

void __MAIN(void) {
    callMissingFunction();
}
