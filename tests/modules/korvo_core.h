/* The debugger's entry points, which compiled code calls around statements
 * and functions. */
#ifndef KORVO_CORE_H
#define KORVO_CORE_H

#include "korvo.h"

void KR_CALL __krDebugStmt(int pos, const char* file);
void KR_CALL __krDebugEnter(void* frame, void* env, const char* func);
void KR_CALL __krDebugLeave(void);

#endif
