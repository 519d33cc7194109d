/* The runtime symbols that test programs call. The commands come from
 * korvo_commands.h, which the build writes from Main's command table ("_f"
 * and the lower-cased name); the internal entry points, whose C types the
 * table does not give, are declared here and in the other korvo_*.h headers,
 * with one more leading underscore than their registered names. Everything
 * is stdcall.
 *
 * A command (and every entry point below that takes a krStr) takes over the
 * strings handed to it and frees them: a krStr passed twice is empty the
 * second time, or holds another string once the runtime has reused it. To
 * pass one string more than once, keep it in a variable and hand over a copy
 * each time:
 *     krStr* name = 0;
 *     __krStrStore(&name, S("frame.bmp"));
 *     _fsavebuffer(_fbackbuffer(), __krStrLoad(&name));
 *     _fdeletefile(__krStrLoad(&name));
 * S() makes a new string at each call. */
#ifndef KORVO_H
#define KORVO_H

#include "korvo_commands.h"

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

#define S(text) __krStrConst(text)

#endif
