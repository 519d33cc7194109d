/* One machine of a multiplayer session run by the tests. params.txt gives:
 * role (0 hosts, else joins), the number of machines, the host's address and
 * the scenario (0: everyone greets everyone, then all stop together; 1: set
 * up, then report session events until the file ../freeze appears, and
 * leave when ../stop does; 2: as 1, but the host sends 8300 short messages
 * to all (type 9, counted as fillers=; a machine that has taken all of them
 * touches filled) once ../flood appears, then touches flooded, and the machine of role 2 joins only once role 1 has joined (it
 * touches ../joined1), so that role 1 takes over from the host, and reads
 * nothing from when ../pause appears (it touches paused) until ../resume
 * does; then it touches caught_up once it has taken all that waited; 3: as
 * 2, but params.txt goes on with the role that sends, how many messages and
 * how long each (rounded up to a power of two), whether that machine
 * calls StopNetGame and ends once it has sent them (1) or runs on (0), and
 * the role that reads nothing from ../pause until ../resume (2 in the other
 * scenarios); every left event reports how many of those messages came
 * before it, and every machine touches caught_up once it has taken all that
 * waited, a player's departure included; 4: as 2, but instead of the host's flood the machine
 * of role 1 sends the player of role 2 1250 messages of 32 KB (type 8, each
 * starting with its number from 0) once ../flood appears, then touches
 * flooded; role 2 reports how many came (received=) and whether in order,
 * each once (in_order=)); 5: as 1, but a machine that joins touches joined
 * and makes its player only once ../create appears.
 * Events go to report.txt as they come; a machine that hears it is host, or
 * that its session is lost, also touches event102 or event200, and one that
 * hears of the n-th player to leave touches left<n>. */
#include "korvo_core.h"
#include "korvo_io.h"

static krStr* long_text(void) {
    krStr* s = S("");
    int i;
    for (i = 0; i < 200; ++i) s = __krStrConcat(s, S("0123456789"));
    return s;
}

static krStr* line(int f) {
    return _freadline(f);
}

/* Stores in *var a text of n bytes or more (a power of two). */
static void store_text_of_length(krStr** var, int n) {
    int length = 1;
    __krStrStore(var, S("f"));
    while (length < n) {
        __krStrStore(var, __krStrConcat(__krStrLoad(var), __krStrLoad(var)));
        length *= 2;
    }
}

static int exists(krStr* name) {
    return _ffiletype(name) == 1;
}

static void touch(krStr* name) {
    _fclosefile(_fwritefile(name));
}

static krStr* numbered(const char* stem, int n) {
    return __krStrConcat(S(stem), __krStrFromInt(n));
}

static int all_done(int machines) {
    int i;
    for (i = 0; i < machines; ++i) {
        if (!exists(numbered("../done", i))) return 0;
    }
    return 1;
}

void __MAIN(void) {
    int f = _freadfile(S("params.txt"));
    int role = __krStrToInt(line(f));
    int machines = __krStrToInt(line(f));
    krStr* host_address = line(f);
    int scenario = __krStrToInt(line(f));
    int sender = scenario == 3 ? __krStrToInt(line(f)) : scenario == 4 ? -1 : 0;
    int flood = scenario == 3 ? __krStrToInt(line(f)) : 8300;
    int flood_length = scenario == 3 ? __krStrToInt(line(f)) : 1;
    int leave_after_flood = scenario == 3 ? __krStrToInt(line(f)) : 0;
    int pauser = scenario == 3 ? __krStrToInt(line(f)) : 2;
    int paced = scenario >= 2 && scenario <= 4;
    krStr* filler = 0;
    int me, me2 = 0, joined = 0, greetings = 0, long_ok = 0, sent = 0, done = 0, frozen = 0, others, t0, r;
    int flooded = 0, paused = 0, caught_up = 0, fillers = 0, lefts = 0, i;
    int target = 0, received = 0, in_order = 1;
    krStr* mine;
    krStr* pad = 0;
    _fclosefile(f);
    store_text_of_length(&filler, flood_length);
    io_report_open();

    _fstopnetgame(); /* no game yet: nothing happens */
    io_say_text("all", _fnetplayername(0));
    if (role == 0) {
        io_say("start", _fhostnetgame(S("Arena")));
        me = _fcreatenetplayer(S("h1"));
        me2 = _fcreatenetplayer(S("h2"));
    } else {
        if (paced && role == 2) {
            t0 = _fmillisecs();
            while (!exists(S("../joined1")) && _fmillisecs() - t0 < 60000) _fdelay(20);
        }
        io_say("wrong_case", _fjoinnetgame(S("arena"), __krStrLoad(&host_address)));
        _fstopnetgame();
        t0 = _fmillisecs();
        r = 0;
        while (r == 0 && _fmillisecs() - t0 < 20000) {
            r = _fjoinnetgame(S("Arena"), __krStrLoad(&host_address));
            if (r == 0) _fdelay(100);
        }
        io_say("start", r);
        if (paced && role == 1) touch(S("../joined1"));
        if (scenario == 5) {
            touch(S("joined"));
            while (!exists(S("../create"))) _fdelay(20);
        }
        mine = __krStrConcat(S("j"), __krStrFromInt(role));
        me = _fcreatenetplayer(mine);
    }
    io_say("me_valid", me != 0 && me != -1);
    io_say_text("me_name", _fnetplayername(me));
    io_say("me_local", _fnetplayerlocal(me));
    io_say_text("unknown", _fnetplayername(me ^ 0x7000));

    others = role == 0 ? machines - 1 : machines;
    t0 = _fmillisecs();
    while (_fmillisecs() - t0 < (paced ? 120000 : 30000)) {
        if (paced && role == sender && !flooded && exists(S("../flood"))) {
            for (i = 0; i < flood; ++i) _fsendnetmsg(9, __krStrLoad(&filler), me, 0, 1);
            touch(S("flooded"));
            flooded = 1;
            if (leave_after_flood) break;
        }
        if (scenario == 4 && role == 1 && target && !flooded && exists(S("../flood"))) {
            /* As fast as a program makes such data, a little at a time. */
            krStr* text = S("");
            for (i = 0; i < 16; ++i) text = __krStrConcat(text, long_text());
            __krStrStore(&pad, text);
            for (i = 0; i < 1250; ++i) {
                _fsendnetmsg(8, __krStrConcat(__krStrConcat(__krStrFromInt(i), S(" ")), __krStrLoad(&pad)), me,
                             target, 1);
                _fdelay(4);
            }
            touch(S("flooded"));
            flooded = 1;
        }
        if (paced && role == pauser && !paused && exists(S("../pause"))) {
            touch(S("paused"));
            while (!exists(S("../resume"))) _fdelay(20);
            paused = 1;
        }
        if (scenario != 0 && !frozen && exists(S("../freeze"))) {
            /* The test has seen enough: no more reading, so that machines
             * leaving at the end do not show in the report. */
            io_say("frozen", 1);
            touch(S("frozen"));
            frozen = 1;
        }
        if (frozen) {
            if (exists(S("../stop"))) break;
            _fdelay(20);
            continue;
        }
        if (!_frecvnetmsg()) {
            /* In scenario 3 every machine catches up, once the sender's
             * departure has come too. */
            if ((paused || scenario == 3) && !caught_up && (scenario != 3 || lefts > 0)) {
                touch(S("caught_up"));
                caught_up = 1;
            }
            if (joined == others && !sent) {
                if (scenario == 0) {
                    /* Every other player is known: greet everyone once. A
                     * type whose low byte is 0 is never delivered. */
                    _fsendnetmsg(256, S("never"), me, 0, 1);
                    io_say("sent_all", _fsendnetmsg(7, __krStrConcat(S("hello from "), _fnetplayername(me)), me, 0, 1));
                    if (role == 0) io_say("sent_long", _fsendnetmsg(200, long_text(), me2, 0, 1));
                } else {
                    touch(S("ready"));
                }
                sent = 1;
            }
            if (scenario == 0 && !done && greetings == machines - 1 && long_ok == (role != 0)) {
                touch(numbered("../done", role));
                done = 1;
            }
            if (scenario == 0 && done && all_done(machines)) break;
            _fdelay(20);
            continue;
        }
        r = _fnetmsgtype();
        if (r == 100) {
            joined++;
            io_say_text("joined", __krStrConcat(__krStrConcat(__krStrFromInt(_fnetmsgfrom()), S(" ")),
                                                _fnetplayername(_fnetmsgfrom())));
            io_say("joined_local", _fnetplayerlocal(_fnetmsgfrom()));
            if (__krStrCompare(_fnetplayername(_fnetmsgfrom()), S("j2")) == 0) target = _fnetmsgfrom();
        } else if (r == 101) {
            io_say("left", _fnetmsgfrom());
            if (scenario == 3) io_say("fillers_then", fillers);
            lefts++;
            touch(numbered("left", lefts));
        } else if (r == 102 || r == 200) {
            io_say("event", r);
            io_say("event_from", _fnetmsgfrom());
            /* The report is written out only at the end: a test that waits
             * on the event sees this file. */
            touch(numbered("event", r));
        } else if (r == 9 && paced) {
            if (++fillers == flood) touch(S("filled"));
        } else if (r == 8 && scenario == 4) {
            if (__krStrToInt(_fnetmsgdata()) != received) in_order = 0;
            received++;
        } else {
            krStr* data = _fnetmsgdata();
            io_say_text("msg", __krStrConcat(__krStrConcat(__krStrFromInt(r), S(" ")),
                                             __krStrConcat(__krStrConcat(__krStrFromInt(_fnetmsgfrom()), S(" ")),
                                                           __krStrFromInt(_fnetmsgto()))));
            if (r == -56) {
                long_ok = __krStrCompare(data, long_text()) == 0;
                io_say("long_ok", long_ok);
            } else {
                io_say_text("text", data);
                if (r == 7) greetings++;
            }
        }
    }
    if (paced) io_say("fillers", fillers);
    if (scenario == 4 && role == 2) {
        io_say("received", received);
        io_say("in_order", in_order);
    }
    _fstopnetgame();
    io_say("stopped", 1);
    io_report_close();
}
