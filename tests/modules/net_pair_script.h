/* One machine of a net game of two, the same script for a Main and a
 * Launcher program: the includer defines NSTR, its string type, and
 * STR(text), a string from a literal. params.txt gives the role (0 hosts,
 * 1 joins) and the host's address. The players are announced (type 100),
 * the joiner sends "ping" (type 1) and the host answers "pong", the joiner
 * deletes its player (type 101 at the host), both stop; each step goes to
 * report.txt. The script ends with RecvNetMsg after StopNetGame, which is a
 * runtime error. */
#ifndef NET_PAIR_SCRIPT_H
#define NET_PAIR_SCRIPT_H

static int pair_report;

static void pair_say(const char* label, NSTR* text) {
    _fwriteline(pair_report, __krStrConcat(__krStrConcat(STR(label), STR("=")), text));
}

static void pair_say_int(const char* label, int value) {
    pair_say(label, __krStrFromInt(value));
}

/* Reads for up to 45 s until a message of `type` is the current one; other
 * types on the way are reported. The limit is in time, not turns, so that a
 * machine starved by a busy host still waits as long. */
static int pair_await(int type) {
    int begun = _fmillisecs();
    while (_fmillisecs() - begun < 45000) {
        while (_frecvnetmsg()) {
            if (_fnetmsgtype() == type) return 1;
            pair_say_int("other_type", _fnetmsgtype());
        }
        _fdelay(10);
    }
    return 0;
}

static void pair_run(void) {
    int f = _freadfile(STR("params.txt"));
    int role = __krStrToInt(_freadline(f));
    NSTR* host = _freadline(f);
    int me, other, begun, start = 0;
    _fclosefile(f);
    pair_report = _fwritefile(STR("report.txt"));

    if (role == 0) {
        start = _fhostnetgame(STR("Pair"));
    } else {
        /* The host may not be up yet: each search takes about a second. */
        begun = _fmillisecs();
        while (!start && _fmillisecs() - begun < 45000) start = _fjoinnetgame(STR("Pair"), __krStrLoad(&host));
    }
    pair_say_int("start", start);
    me = _fcreatenetplayer(role == 0 ? STR("hoster") : STR("joiner"));
    pair_say_int("me_local", _fnetplayerlocal(me));

    pair_say_int("announced", pair_await(100));
    other = _fnetmsgfrom();
    pair_say("other", _fnetplayername(other));
    pair_say_int("other_local", _fnetplayerlocal(other));

    if (role == 1) pair_say_int("sent", _fsendnetmsg(1, STR("ping"), me, other, 1));
    pair_say_int("message", pair_await(1));
    pair_say("data", _fnetmsgdata());
    pair_say_int("from_other", _fnetmsgfrom() == other);
    pair_say_int("to_me", _fnetmsgto() == me);
    if (role == 0) {
        pair_say_int("sent", _fsendnetmsg(1, STR("pong"), me, other, 1));
        pair_say_int("left", pair_await(101));
        pair_say_int("left_other", _fnetmsgfrom() == other);
        pair_say("gone", _fnetplayername(other));
    } else {
        _fdeletenetplayer(me);
    }
    _fstopnetgame();
    pair_say("stopped", STR("1"));
    _fclosefile(pair_report);
    _frecvnetmsg();
}

#endif
