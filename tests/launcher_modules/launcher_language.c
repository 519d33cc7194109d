/* Typed objects with string fields, arrays, data statements and numeric
 * routines over Launcher's strings; ends with an out-of-data error. */
#include "korvo_launcher.h"

KR_OBJ_TYPE(2) Thing = {5, {0}, {0}, 2, {&__krIntType, &__krStrType}};
KR_ARRAY(2) grid = {0, 1, 2, {2, 3}};

/* Data 7, "2.5", 1.5, "12abc" */
krDataItem dataList[] = {
    {1, {.i = 7}}, {4, {.text = "2.5"}}, {2, {.f = 1.5f}}, {4, {.text = "12abc"}}, {0, {.i = 0}},
};

void __MAIN(void) {
    /* The baseline is taken before the object and its string exist, so the difference printed
       after the delete counts only what they leave behind. */
    int before = _factiveobjects();
    krObj* o = __krObjNew(&Thing);
    o->fields[0] = 42;
    __krStrStore((KRString**)&o->fields[1], __krStrFromInt(123));
    __krStrTmpFree(1);
    printInt("field=", o->fields[0]);
    printInt("handle=", __krObjToHandle(o));
    printInt("from handle=", __krObjFromHandle(1, &Thing) == o);
    printText("text=", __krObjToStr(o));
    __krObjDelete(o);
    printInt("strings left=", _factiveobjects() - before);
    printInt("first after delete=", __krObjFirst(&Thing) != 0);

    __krDimArray(&grid);
    /* Bounds 2 and 3 are inclusive from zero, giving 3 * 4 = 12 elements, so index 11 is the last
       one. */
    grid.data[11] = 5;
    printInt("array=", grid.data[11]);
    __krUndimArray(&grid);

    __krRestore(dataList);
    /* Each read takes the next item and asks for a type other than the stored one, so the order of
       these four calls must match dataList. */
    printText("int as str=", __krReadStr());
    printFloat("cstr as float=", __krReadFloat());
    printInt("float as int=", __krReadInt());
    printInt("cstr as int=", __krReadInt());
    printInt("mod=", __krMod(-7, 3));
    printFloat("pow=", __krFPow(2.0f, 10.0f));
    /* The four items are used up, so this read meets the closing entry of type 0. */
    __krReadInt();
    _fprint(T("not reached"));
}
