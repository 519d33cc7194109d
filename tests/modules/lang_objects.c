/* Typed objects as compiled code uses them: made, linked, walked, converted
 * to text and handles, deleted (also inside an Each loop). Each exported
 * function is one scenario; results go to DebugLog. */
#include "korvo_lang.h"

/* Type Thing: n%, f#, s$ */
KR_OBJ_TYPE(3) Thing = {5, {0}, {0}, 3, {&__krIntType, &__krFltType, &__krStrType}};
/* Type Other: n% */
KR_OBJ_TYPE(1) Other = {5, {0}, {0}, 1, {&__krIntType}};
/* Type Node: v%, link.Node */
KR_OBJ_TYPE(2) Node = {5, {0}, {0}, 2, {&__krIntType, &Node}};
/* Type Holder: names$[3], v% */
krVecType NamesVec = {6, 3, &__krStrType};
KR_OBJ_TYPE(2) Holder = {5, {0}, {0}, 2, {&NamesVec, &__krIntType}};

static krObj* newThing(int n) {
    krObj* o = __krObjNew(&Thing);
    o->fields[0] = n;
    return o;
}

/* The n fields of every live Thing, first to last and last to first. */
static void logOrder(const char* label) {
    krStr* s = S("");
    krObj* o;
    for (o = __krObjFirst(&Thing); o; o = __krObjNext(o)) s = cat(cat(s, __krStrFromInt(o->fields[0])), S(" "));
    s = cat(s, S("/"));
    for (o = __krObjLast(&Thing); o; o = __krObjPrev(o)) s = cat(s, cat(S(" "), __krStrFromInt(o->fields[0])));
    logText(label, s);
}

void textForms(void) {
    krObj* a = 0;
    __krObjStore(&a, newThing(3));
    ((float*)a->fields)[1] = 2.5f;
    __krStrStore((krStr**)&a->fields[2], S("hi"));
    logText("thing=", __krObjToStr(a));
    logText("blank=", __krObjToStr(newThing(-7)));
    logText("null=", __krObjToStr(0));

    krObj* self = __krObjNew(&Node);
    self->fields[0] = 1;
    __krObjStore((krObj**)&self->fields[1], self);
    logText("self=", __krObjToStr(self));

    /* A chain of nine nodes: the ninth is past the depth limit. */
    krObj* head = __krObjNew(&Node);
    krObj* tail = head;
    head->fields[0] = 1;
    for (int i = 2; i <= 9; ++i) {
        krObj* n = __krObjNew(&Node);
        n->fields[0] = i;
        __krObjStore((krObj**)&tail->fields[1], n);
        tail = n;
    }
    logText("chain=", __krObjToStr(head));

    krObj* h = __krObjNew(&Holder);
    logText("vector=", __krObjToStr(h));
}

void listOrder(void) {
    krObj* a = newThing(1);
    krObj* b = newThing(2);
    krObj* c = newThing(3);
    logOrder("new: ");
    __krObjInsBefore(c, a);
    logOrder("c before a: ");
    __krObjInsAfter(c, b);
    logOrder("c after b: ");
    __krObjInsAfter(a, a);
    logOrder("a after a: ");
    __krObjDelete(b);
    logOrder("b deleted: ");
    __krObjDelete(b); /* a second delete does nothing */
    __krObjDelete(0);
    logOrder("again: ");
}

void handles(void) {
    krObj* a = newThing(1);
    krObj* b = newThing(2);
    krObj* other = __krObjNew(&Other);
    int ha = __krObjToHandle(a);
    logInt("ha=", ha);
    logInt("ha again=", __krObjToHandle(a));
    int hb = __krObjToHandle(b);
    logInt("hb=", hb);
    logInt("ho=", __krObjToHandle(other));
    logInt("null=", __krObjToHandle(0));
    logInt("from ha is a=", __krObjFromHandle(ha, &Thing) == a);
    logInt("from ha as Other=", __krObjFromHandle(ha, &Other) == 0);
    logInt("never handed out=", __krObjFromHandle(99, &Thing) == 0);
    __krObjDelete(b);
    logInt("from deleted=", __krObjFromHandle(hb, &Thing) == 0);
    logInt("deleted handle=", __krObjToHandle(b));
    logInt("next new handle=", __krObjToHandle(newThing(3)));
}

void deletedReference(void) {
    krObj* v = 0;
    __krObjStore(&v, newThing(5));
    _fruntimestats();
    __krObjDelete(v);
    logInt("compares to null=", __krObjCompare(v, 0));
    logInt("compares to itself=", __krObjCompare(v, v));
    logText("text=", __krObjToStr(v));
    logInt("handle=", __krObjToHandle(v));
    logInt("first is null=", __krObjFirst(&Thing) == 0);
    _fruntimestats(); /* deleted, but the variable still holds it */
    __krObjStore(&v, 0);
    _fruntimestats();
    krObj* a = newThing(6);
    logInt("live compare=", __krObjCompare(a, a));
    logInt("different=", __krObjCompare(a, newThing(7)));
    logInt("with null=", __krObjCompare(a, 0));
}

/* For Each t.Thing: Delete t: Next, with a reference-counting loop. */
void deleteInsideEach(void) {
    for (int i = 1; i <= 5; ++i) newThing(i);
    krObj* t = 0;
    krStr* seen = S("");
    int more;
    for (more = __krObjEachFirst(&t, &Thing); more; more = __krObjEachNext(&t)) {
        seen = cat(cat(seen, __krStrFromInt(t->fields[0])), S(" "));
        if (t->fields[0] == 2) {
            __krObjDelete(__krObjNext(t)); /* the next one goes too */
        }
        __krObjDelete(t);
    }
    logText("seen: ", seen);
    logInt("variable null=", t == 0);
    _fruntimestats();

    /* Delete Each while a loop variable holds one object. */
    for (int i = 1; i <= 3; ++i) newThing(i);
    __krObjEachFirst(&t, &Thing);
    __krObjDeleteEach(&Thing);
    logInt("held one still listed=", Thing.used.next == t);
    _fruntimestats();
    logInt("next=", __krObjEachNext(&t));
    logInt("list empty=", Thing.used.next == &Thing.used);
    _fruntimestats();

    /* The loop without reference counts. */
    for (int i = 1; i <= 3; ++i) newThing(i * 10);
    seen = S("");
    for (more = __krObjEachFirst2(&t, &Thing); more; more = __krObjEachNext2(&t)) {
        seen = cat(cat(seen, __krStrFromInt(t->fields[0])), S(" "));
    }
    logText("plain loop: ", seen);
}

void deleteFreesFields(void) {
    krObj* h = __krObjNew(&Holder);
    int* names = (int*)h->fields[0];
    __krStrStore((krStr**)&names[0], S("x"));
    __krStrStore((krStr**)&names[2], S("z"));
    krObj* t = newThing(1);
    __krStrStore((krStr**)&t->fields[2], S("s"));
    _fruntimestats();
    __krObjDelete(h);
    __krObjDelete(t);
    _fruntimestats();
}

/* 600 objects need a second block; deleting and making them again reuses them. */
void manyObjects(void) {
    for (int i = 0; i < 600; ++i) newThing(i);
    __krObjDeleteEach(&Thing);
    for (int i = 0; i < 600; ++i) newThing(i);
    int count = 0;
    for (krObj* o = __krObjFirst(&Thing); o; o = __krObjNext(o)) ++count;
    logInt("count=", count);
    _fruntimestats();
}

void nullObject(void) {
    __krNullObjEx();
}

void statsAtStart(void) {
    _fruntimestats();
}

/* Run as a process: the text forms reach the user as the runtime error. */
void __MAIN(void) {
    krObj* a = newThing(3);
    ((float*)a->fields)[1] = 2.5f;
    __krStrStore((krStr**)&a->fields[2], S("hi"));
    krObj* self = __krObjNew(&Node);
    __krObjStore((krObj**)&self->fields[1], self);
    _fruntimeerror(cat(cat(__krObjToStr(a), S(" ")), __krObjToStr(self)));
}
