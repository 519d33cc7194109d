/* The temporary-string stack and reference counts, seen through
 * ActiveObjects: every live string is an object. */
#include "korvo_launcher.h"

/* The reference count of a string: the word after its table pointer. */
static int refs(KRString* s) {
    return ((int*)s)[1];
}

void __MAIN(void) {
    int before = _factiveobjects();
    for (int i = 0; i < 1025; ++i) __krStrFromInt(100000 + i);
    printInt("made=", _factiveobjects() - before);
    __krStrTmpFree(1025);
    printInt("left=", _factiveobjects() - before);

    KRString* a = 0;
    KRString* b = 0;
    KRString* s = __krStrFromInt(123456);
    __krStrStore(&a, s);
    __krStrStore(&b, s);
    printInt("refs stored twice=", refs(s));
    __krStrTmpFree(1);
    printInt("refs after pop=", refs(s));
    __krStrStore(&a, 0);
    printInt("refs after overwrite=", refs(s));
    printInt("load=", __krStrToInt(__krStrLoad(&b)));
    printInt("load null length=", _flen(__krStrLoad(&a)));
    __krStrStore(&b, 0);
    printInt("all released=", _factiveobjects() - before);

    /* One pop too many. */
    __krStrTmpFree(1);
    _fprint(T("not reached"));
}
