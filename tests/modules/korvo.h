/* The runtime symbols that test programs call, by their link names: commands
 * as "_f" and the lower-cased name, internal entry points with one more
 * leading underscore than their registered names. Everything is stdcall. */
#ifndef KORVO_H
#define KORVO_H

#define KR_CALL __attribute__((stdcall))

typedef struct krStr krStr;

/* Strings */
krStr* KR_CALL __krStrLoad(krStr** var);
void KR_CALL __krStrRelease(krStr* s);
void KR_CALL __krStrStore(krStr** var, krStr* s);
int KR_CALL __krStrCompare(krStr* a, krStr* b);
krStr* KR_CALL __krStrConcat(krStr* a, krStr* b);
int KR_CALL __krStrToInt(krStr* s);
krStr* KR_CALL __krStrFromInt(int n);
float KR_CALL __krStrToFloat(krStr* s);
krStr* KR_CALL __krStrFromFloat(float f);
krStr* KR_CALL __krStrConst(const char* literal);

/* Core commands */
void KR_CALL _fend(void);
void KR_CALL _fruntimeerror(krStr* message);
void KR_CALL _fdebuglog(krStr* text);

#define S(text) __krStrConst(text)

#endif
