/* The string commands and entry points, one result per line in brackets so
 * that blanks at the ends show. With an argument, a repeat too long to make. */
#include "korvo_launcher.h"

/* Joins the bracket in front first, then the one behind, so "abc" prints as [abc] and an empty
   string as []. */
static void show(const char* label, KRString* s) {
    printText(label, __krStrConcat(__krStrConcat(T("["), s), T("]")));
}

void __MAIN(void) {
    /* Only a non-empty first argument takes this branch; 0x40000000 copies of two bytes make the
       2^31. */
    if (_flen(argument(0))) {
        /* 2^31 bytes: more than a string can hold. */
        _fstring(T("ab"), 0x40000000);
        _fprint(T("not reached"));
    }
    show("Mid abcdef 0 2=", R(_fmid(T("abcdef"), 0, 2)));
    show("Mid abcdef 3=", R(_fmid(T("abcdef"), 3, -1)));
    show("Mid abcdef 7=", R(_fmid(T("abcdef"), 7, -1)));
    /* Counted from 1, "c" stands at 3 and 6, so a start of 4 passes over the first; 0 lies below
       the first position. */
    printInt("Instr abcabc c=", _finstr(T("abcabc"), T("c"), 1));
    printInt("Instr abcabc c 4=", _finstr(T("abcabc"), T("c"), 4));
    printInt("Instr abcabc c 0=", _finstr(T("abcabc"), T("c"), 0));
    printInt("Instr abc empty 2=", _finstr(T("abc"), T(""), 2));
    printInt("Instr empty empty=", _finstr(T(""), T(""), 1));
    show("Left abc -1=", R(_fleft(T("abc"), -1)));
    show("Right abc 10=", R(_fright(T("abc"), 10)));
    show("LSet abc 5=", R(_flset(T("abc"), 5)));
    show("RSet abc 5=", R(_frset(T("abc"), 5)));
    show("RSet abcdef 3=", R(_frset(T("abcdef"), 3)));
    /* The bytes at the ends are above 127, negative where char is signed; the blank between x and
       y is inside the text. */
    show("Trim=", R(_ftrim(T("\x80 \t x y \t\xff"))));
    show("Trim blanks=", R(_ftrim(T(" \t \x01"))));
    /* 321 is 256 + 65, and 65 is the code of "A". */
    show("Chr 321=", R(_fchr(321)));
    printInt("Asc 200=", _fasc(R(_fchr(200))));
    printInt("Asc empty=", _fasc(T("")));
    show("String ab 3=", R(_fstring(T("ab"), 3)));
    /* The replacement contains the text searched for, so rescanning replaced text would never
       finish. */
    show("Replace aaa a aa=", R(_freplace(T("aaa"), T("a"), T("aa"))));
    show("Replace abc empty x=", R(_freplace(T("abc"), T(""), T("x"))));
    show("Upper=", R(_fupper(T("aBz\xe9"))));
    show("Lower=", R(_flower(T("AbZ\xc9"))));
    show("Hex -1=", R(_fhex(-1)));
    show("Bin 5=", R(_fbin(5)));
    show("Float 1.5=", __krStrFromFloat(1.5f));
    show("Float 0.1=", __krStrFromFloat(0.1f));
    show("Float 1e10=", __krStrFromFloat(1e10f));
    show("Float -0.000012345=", __krStrFromFloat(-0.000012345f));
    show("Float NaN=", __krStrFromFloat(0.0f / 0.0f));
    show("Float -Inf=", __krStrFromFloat(-1.0f / 0.0f));
    printInt("ToInt=", __krStrToInt(T("  -42abc")));
    show("Object=", __krObjToStr(0));
    printInt("Compare ab abc=", __krStrCompare(T("ab"), T("abc")));
    printInt("Compare b abc=", __krStrCompare(T("b"), T("abc")));
    /* 0xff is 255 unsigned but -1 signed, which decides its order against "a" (97). */
    printInt("Compare high=", __krStrCompare(T("\xff"), T("a")));
}
