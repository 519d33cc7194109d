/* The Launcher symbols that test programs call, by their link names: commands
 * as "_f" and the lower-cased name, internal entry points with one more
 * leading underscore than their registered names. Everything is stdcall.
 * Strings are reference counted; every string result goes on the temporary
 * stack, as compiled code does, and T() makes a temporary from a literal. */
#ifndef KORVO_LAUNCHER_H
#define KORVO_LAUNCHER_H

#define KR_CALL __attribute__((stdcall))

typedef struct KRString KRString;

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

/* Run step and system */
KRString* KR_CALL _fcommandline(void);
void KR_CALL _fwrite(KRString* text);
void KR_CALL _fprint(KRString* text);
void KR_CALL _fruntimeerror(KRString* text);
KRString* KR_CALL _finput(KRString* prompt);
void KR_CALL _fapptitle(KRString* title);
KRString* KR_CALL _fsystemproperty(KRString* name);
void KR_CALL _fend(void);
void KR_CALL _fdebugobjects(void);
int KR_CALL _factiveobjects(void);
int KR_CALL _fqueryobject(int object, int qid);

/* Clock */
int KR_CALL _fmillisecs(void);
void KR_CALL _fdelay(int ms);

/* Events and input */
int KR_CALL _fpeekevent(void);
int KR_CALL _fwaitevent(int timeout);
int KR_CALL _feventid(void);
int KR_CALL _feventdata(void);
int KR_CALL _feventsource(void);
void KR_CALL _fflushevents(int kind, int source);
int KR_CALL _fkeyhit(int key);
int KR_CALL _fmousehit(int button);

/* Timers */
int KR_CALL _fcreatetimer(float hertz);
void KR_CALL _ffreetimer(int timer);
int KR_CALL _fwaittimer(int timer);
void KR_CALL _fresettimer(int timer);
void KR_CALL _fpausetimer(int timer);
void KR_CALL _fresumetimer(int timer);
int KR_CALL _ftimerticks(int timer);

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

#endif
