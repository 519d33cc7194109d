/* Arrays, vectors, data statements and the numeric routines as compiled code
 * uses them. Each exported function is one scenario; results go to DebugLog. */
#include "korvo_lang.h"

/* Dimensions arrays, allocates vectors and walks data lists through the runtime, logging what each
   call leaves behind. The count here is of elements that are not zero, not a total of their
   values, so 0 after an allocation means the block arrived cleared. Array and vector scenarios log
   runtime stats on both sides of a free to show that stored strings go with the block. The data
   scenarios share one read position inside the runtime, so each sets it with __krRestore before
   reading. */
static int sum(const int* data, int count) {
    int total = 0;
    for (int i = 0; i < count; ++i) total += data[i] == 0 ? 0 : 1;
    return total;
}

/* Dim grid%(3, 4) */
KR_ARRAY(2) grid = {0, 1, 2, {3, 4}};
/* Dim names$(2) */
KR_ARRAY(1) names = {0, 3, 1, {2}};

void dimensions(void) {
    /* The scales go in as inclusive bounds and come out as running products: 3 + 1 = 4, then 4 *
       (4 + 1) = 20. That is why 20 elements are checked and scales[1] - 1 is the last index, 19. */
    __krDimArray(&grid);
    logInt("scale0=", grid.scales[0]);
    logInt("scale1=", grid.scales[1]);
    logInt("nonzero=", sum(grid.data, 20));
    grid.data[19] = 7; /* the last element is inside the block */
    logInt("last=", grid.data[grid.scales[1] - 1]);

    __krDimArray(&names);
    /* String elements live in int-sized slots, hence the cast. Slot 1 stays empty, so the undim
       below also meets a null element. */
    __krStrStore((krStr**)&names.data[0], S("a"));
    __krStrStore((krStr**)&names.data[2], S("c"));
    _fruntimestats();
    __krUndimArray(&names);
    logInt("undimmed=", names.data == 0);
    _fruntimestats();
    __krUndimArray(&names); /* not dimensioned: nothing */

    /* Compiled code stores the bounds again before a second Dim. */
    names.scales[0] = 5;
    __krDimArray(&names);
    logInt("redim scale=", names.scales[0]);
    logInt("redim nonzero=", sum(names.data, 6));

    /* Dim empty(-1): no elements, but dimensioned. */
    static KR_ARRAY(1) empty = {0, 1, 1, {-1}};
    __krDimArray(&empty);
    logInt("empty scale=", empty.scales[0]);
    logInt("empty dimensioned=", empty.data != 0);
}

/* The 5 is an element count, not an inclusive bound: slots run from 0 to 4, with no extra one as
   in an array. */
krVecType vec5 = {6, 5, &__krStrType};

void vectors(void) {
    int* v = __krVecAlloc(&vec5);
    logInt("vec nonzero=", sum(v, 5));
    __krStrStore((krStr**)&v[4], S("e"));
    _fruntimestats();
    __krVecFree(v, &vec5);
    _fruntimestats();
}

/* Arrays that cannot be made: each scenario ends in a runtime error. */
KR_ARRAY(2) huge = {0, 1, 2, {65535, 65535}};         /* 2^32 elements */
/* (65535 + 1) * (65536 + 1) is 2^32 + 65536, so a product kept in 32 bits would look like a
   modest, valid size. */
KR_ARRAY(2) wrapping = {0, 1, 2, {65535, 65536}};     /* wraps to 65536 in 32 bits */
/* Here the element count still fits an int; only the multiplication by 4 bytes overflows, to 0 in
   32 bits. */
KR_ARRAY(1) tooBig = {0, 1, 1, {0x3FFFFFFF}};         /* 2^30 elements, 2^32 bytes */
/* -5 + 1 gives -4 elements, unlike the bound of -1 above, which gives a valid 0. */
KR_ARRAY(1) negative = {0, 1, 1, {-5}};
void dimHuge(void) { __krDimArray(&huge); }
void dimWrapping(void) { __krDimArray(&wrapping); }
void dimTooBig(void) { __krDimArray(&tooBig); }
void dimNegative(void) { __krDimArray(&negative); }
void arrayBounds(void) { __krArrayBoundsEx(); }
void vectorBounds(void) { __krVecBoundsEx(); }

/* Data 7, 2.5, -2.5, "12abc", "3.75", 1e10 */
krDataItem dataList[] = {
    {1, {.i = 7}}, {2, {.f = 2.5f}}, {2, {.f = -2.5f}}, {4, {.text = "12abc"}},
    {4, {.text = "3.75"}}, {2, {.f = 1e10f}}, {2, {.f = __builtin_nanf("")}}, {0, {.i = 0}},
};
/* Tag 3 is not among those dataList uses: 1 for int, 2 for float, 4 for text and 0 for the end. */
krDataItem badList[] = {{3, {.i = 0}}, {0, {.i = 0}}};

/* Each read converts the current item to the type asked for and moves on, so the order of calls
   must match the order of dataList. */
void dataStatements(void) {
    __krRestore(dataList);
    logText("int as str=", __krReadStr());
    logInt("float as int=", __krReadInt());
    logInt("negative float as int=", __krReadInt());
    logInt("text as int=", __krReadInt());
    logFloat("text as float=", __krReadFloat());
    logInt("huge float as int=", __krReadInt());
    logInt("nan as int=", __krReadInt());
    /* Seven reads have used items 0 to 6, which leaves the position on the end tag; it must be
       moved before another read. */
    __krRestore(&dataList[1]);
    logText("restored float as str=", __krReadStr());
    logFloat("float as float=", __krReadFloat());
    __krRestore(&dataList[3]);
    logText("text as str=", __krReadStr());
    __krRestore(dataList);
    logFloat("int as float=", __krReadFloat());
}

/* Starts on the last real item, so the first read succeeds and the log line proves it; the second
   read meets the end tag. */
void outOfData(void) {
    __krRestore(&dataList[6]);
    __krReadInt();
    logText("read the last", S(""));
    __krReadInt();
}

void badDataType(void) {
    __krRestore(badList);
    __krReadStr();
}

void numbers(void) {
    logInt("abs -5=", __krAbs(-5));
    /* Written as a subtraction because 2147483648 does not fit an int; for the same reason this
       value has no positive counterpart. */
    logInt("abs min=", __krAbs(-2147483647 - 1));
    logInt("sgn 0=", __krSgn(0));
    logInt("sgn -9=", __krSgn(-9));
    logInt("sgn 9=", __krSgn(9));
    logInt("-7 mod 2=", __krMod(-7, 2));
    logInt("7 mod -2=", __krMod(7, -2));
    logFloat("fabs -2.5=", __krFAbs(-2.5f));
    logFloat("fsgn -0=", __krFSgn(-0.0f));
    logFloat("fsgn nan=", __krFSgn(__builtin_nanf("")));
    logFloat("fsgn 3=", __krFSgn(3.0f));
    logFloat("fmod -7.5 2=", __krFMod(-7.5f, 2.0f));
    logFloat("fpow 2 10=", __krFPow(2.0f, 10.0f));
    logFloat("fpow 2 0.5=", __krFPow(2.0f, 0.5f));
    logFloat("fmod 1 0=", __krFMod(1.0f, 0.0f));
}

void modByZero(void) { __krMod(5, 0); }
/* The remainder would be 0, but the quotient 2147483648 does not fit an int, which makes the x86
   divide instruction trap. */
void modOverflow(void) { __krMod(-2147483647 - 1, -1); }

void __MAIN(void) {
    dimensions();
}
