/* The multiplayer commands by link name. */
#ifndef KORVO_NET_H
#define KORVO_NET_H

#include "korvo.h"

/* The getters for message type, sender, recipient and data take no argument, so what they answer
   can depend only on state held behind the calls, not on any handle the caller passes. */
int KR_CALL _fstartnetgame(void);
int KR_CALL _fhostnetgame(krStr* name);
int KR_CALL _fjoinnetgame(krStr* name, krStr* address);
void KR_CALL _fstopnetgame(void);
int KR_CALL _fcreatenetplayer(krStr* name);
void KR_CALL _fdeletenetplayer(int player);
krStr* KR_CALL _fnetplayername(int player);
int KR_CALL _fnetplayerlocal(int player);
int KR_CALL _fsendnetmsg(int type, krStr* msg, int from, int to, int reliable);
int KR_CALL _frecvnetmsg(void);
int KR_CALL _fnetmsgtype(void);
int KR_CALL _fnetmsgfrom(void);
int KR_CALL _fnetmsgto(void);
krStr* KR_CALL _fnetmsgdata(void);

#endif
