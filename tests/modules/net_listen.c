/* Hosts the game "Short" with one player, then reports
 * every message and announcement until a message "last" arrives or the
 * session is lost, and then whether it can make another player. */
#include "korvo_core.h"
#include "korvo_io.h"

void __MAIN(void) {
    int t0, r;
    io_report_open();
    io_say("start", _fhostnetgame(S("Short")));
    io_say("me_valid", _fcreatenetplayer(S("h")) != 0);
    t0 = _fmillisecs();
    while (_fmillisecs() - t0 < 30000) {
        if (!_frecvnetmsg()) {
            _fdelay(20);
            continue;
        }
        r = _fnetmsgtype();
        if (r == 100) {
            io_say_text("joined", _fnetplayername(_fnetmsgfrom()));
            continue;
        }
        io_say_text("msg", __krStrConcat(__krStrConcat(__krStrFromInt(r), S(" ")), _fnetmsgdata()));
        if (r == 200 || __krStrCompare(_fnetmsgdata(), S("last")) == 0) break;
    }
    io_say("again_valid", _fcreatenetplayer(S("h2")) != 0);
    _fstopnetgame();
    io_report_close();
}
