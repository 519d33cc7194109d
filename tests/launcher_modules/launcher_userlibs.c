/* User libraries: one found under $korvopath/userlibs/ with a function it
 * lacks, and one that is nowhere. The first argument picks the stub to call:
 * 1 the missing function, 2 a function of the missing library. */
#include "korvo_launcher.h"

void KR_CALL __krLoadLibs(const void* table);

void* kt_add;
void* kt_missing;
void* gone_f;

struct __attribute__((packed)) {
    char home[sizeof("kt_home.dll")];
    char f1[sizeof("kt_add")];
    void** s1;
    char f2[sizeof("kt_missing")];
    void** s2;
    char end1;
    char gone[sizeof("no_such_library.dll")];
    char f3[sizeof("gone_f")];
    void** s3;
    char end2;
    char endTable;
} __LIBS = {"kt_home.dll", "kt_add", &kt_add, "kt_missing", &kt_missing, 0,
            "no_such_library.dll", "gone_f", &gone_f, 0, 0};

void __MAIN(void) {
    __krLoadLibs(&__LIBS);
    printInt("add=", ((int(KR_CALL*)(int, int))kt_add)(2, 3));
    int which = __krStrToInt(argument(0));
    if (which == 1) ((void(KR_CALL*)(void))kt_missing)();
    if (which == 2) ((void(KR_CALL*)(void))gone_f)();
    _fprint(T("end"));
}
