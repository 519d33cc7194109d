/* The core commands: program control, system services and timers. */
#ifndef KORVO_CORE_H
#define KORVO_CORE_H

#include "korvo.h"

void KR_CALL _fstop(void);
void KR_CALL _fapptitle(krStr* title, krStr* closePrompt);
void KR_CALL _fexecfile(krStr* command);
void KR_CALL _fdelay(int millisecs);
int KR_CALL _fmillisecs(void);
krStr* KR_CALL _fcommandline(void);
krStr* KR_CALL _fsystemproperty(krStr* name);
krStr* KR_CALL _fgetenv(krStr* name);
void KR_CALL _fsetenv(krStr* name, krStr* value);
int KR_CALL _fcreatetimer(int hertz);
int KR_CALL _fwaittimer(int timer);
void KR_CALL _ffreetimer(int timer);
void KR_CALL __krDebugStmt(int pos, const char* file);
void KR_CALL __krDebugEnter(void* frame, void* env, const char* func);
void KR_CALL __krDebugLeave(void);

#endif
