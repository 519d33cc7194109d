/* The start checks of the multiplayer commands, one case per run (case.txt):
 * 1 RecvNetMsg without a game, 2 SendNetMsg without one, 3 CreateNetPlayer
 * without one, 4 HostNetGame while hosting, 5 JoinNetGame while hosting,
 * 6 StartNetGame while hosting, 7 StopNetGame twice then a new game (no error). */
#include "korvo_io.h"

void __MAIN(void) {
    int c = io_param("case.txt");
    _fstopnetgame();
    if (c == 1) _frecvnetmsg();
    if (c == 2) _fsendnetmsg(1, S("x"), 1, 0, 1);
    if (c == 3) _fcreatenetplayer(S("p"));
    if (c >= 4 && _fhostnetgame(S("errors")) != 2) _fruntimeerror(S("cannot host"));
    if (c == 4) _fhostnetgame(S("again"));
    if (c == 5) _fjoinnetgame(S("errors"), S("127.0.0.1"));
    if (c == 6) _fstartnetgame();
    if (c == 7) {
        _fstopnetgame();
        _fstopnetgame();
        if (_fhostnetgame(S("errors")) != 2) _fruntimeerror(S("cannot host again"));
        _fstopnetgame();
        _fruntimeerror(S("clean"));
    }
    _fruntimeerror(S("no error"));
}
