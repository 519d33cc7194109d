/* Declares functions of three libraries, each found by another rule: by the
 * name as given, by ".dll" read as ".so", and under $korvopath/userlibs/.
 * Reports the results of calling them as its runtime error. */
#include "korvo_lang.h"

/* The slots are plain void pointers, so each call casts one to the type here that matches the
   library function. The compiler cannot check that match. */
typedef int(KR_CALL* IntInt2)(int, int);
typedef int(KR_CALL* IntInt3)(int, int, int);
typedef float(KR_CALL* FloatFloat)(float);
typedef int(KR_CALL* IntText)(const char*);
typedef const char*(KR_CALL* TextText)(const char*);
typedef const char*(KR_CALL* TextVoid)(void);

void* kt_add;
void* kt_greet;
void* kt_nothing;
void* kt_sum3;
void* kt_half;
void* kt_length;

/* The table is read as raw bytes: a library name, then pairs of function name and slot address.
   Packing matters because padding between a name's terminating zero and the pointer after it would
   shift what the loader reads. A zero byte where a function name would start ends a library
   (end1), and one where a library name would start ends the table. */
struct __attribute__((packed)) {
    char plain[sizeof("kt_plain.so")];
    char f1[sizeof("kt_add")];
    void** s1;
    char f2[sizeof("kt_greet")];
    void** s2;
    char f3[sizeof("kt_nothing")];
    void** s3;
    char end1;
    char dll[sizeof("KT_Dll.dll")];
    char f4[sizeof("kt_sum3")];
    void** s4;
    char f5[sizeof("kt_half")];
    void** s5;
    char end2;
    char home[sizeof("kt_home.dll")];
    char f6[sizeof("kt_length")];
    void** s6;
    char end3;
    char endTable;
} __LIBS = {"kt_plain.so", "kt_add", &kt_add, "kt_greet", &kt_greet, "kt_nothing", &kt_nothing, 0,
            "KT_Dll.dll", "kt_sum3", &kt_sum3, "kt_half", &kt_half, 0,
            "kt_home.dll", "kt_length", &kt_length, 0, 0};

void __MAIN(void) {
    /* Must come first: as globals the slots start null, and the calls below go through them. */
    __krLoadLibs((const char*)&__LIBS);
    krStr* s = S("add=");
    s = cat(s, __krStrFromInt(((IntInt2)kt_add)(2, 40)));
    s = cat(s, S(" greet="));
    s = cat(s, __krCStrToStr(((TextText)kt_greet)(__krStrToCStr(S("korvo")))));
    s = cat(s, S(" nothing=["));
    s = cat(s, __krCStrToStr(((TextVoid)kt_nothing)()));
    s = cat(s, S("] sum3="));
    s = cat(s, __krStrFromInt(((IntInt3)kt_sum3)(1, 2, 3)));
    s = cat(s, S(" half="));
    s = cat(s, __krStrFromFloat(((FloatFloat)kt_half)(5.0f)));
    s = cat(s, S(" length="));
    s = cat(s, __krStrFromInt(((IntText)kt_length)(__krStrToCStr(S("abcdefg")))));
    _fruntimeerror(s);
}
