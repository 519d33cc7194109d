/* One machine of a randomized session game, run by the fault search
 * (tests/e2e/net_chaos). params.txt gives its name (m1, m2, ...), 1 when it
 * hosts or 0 when it joins, and the host's address. The driver hands it
 * commands as files cmd1.txt, cmd2.txt, ... (a code, then its numbers, one a
 * line), which it takes in order between the messages it reads:
 *   1 COUNT TYPE  sends COUNT reliable messages to all: type 1 small, 2 of 32 KiB,
 *                 4 of a million bytes
 *   2 MS          is busy for MS milliseconds: reads nothing, takes no command
 *   3             StopNetGame: it has left the game
 *   4             takes every message that waits, then makes one more player
 *                 and sends one message (type 3) from it
 *   5             reports the players it knows and whether it is host, then
 *                 reads nothing more
 *   6             StopNetGame and end
 * Each message it sends carries NAME|SERIAL| first, one serial per machine
 * counted over every message it sent, and is padded to its size. Everything
 * it does and sees goes to report.txt, flushed whenever it is idle, so the
 * driver can follow it and a killed machine leaves what it wrote:
 *   start R               HostNetGame or JoinNetGame answered R
 *   me ID NAME            it made a player
 *   s SERIAL TYPE OK      it sent a message (OK 0: the session refused it)
 *   r TYPE FROM LEN HEAD  it received a message: its sender's player, its
 *                         length and its first 16 bytes
 *   j ID NAME / l ID      a player joined / left
 *   e CODE                102 became host, 200 session lost
 *   c N CODE              it takes command N
 *   busy_done / left / final 0 / stopped
 *   players ID...         its own players and those it saw join and not leave
 *   state HOST LOST LEFT */
#include "korvo_core.h"

#define MAX_PLAYERS 1024
#define HUGE_SIZE 1000000

static int report;
static krStr* name;
static krStr* pad;
/* Made when first asked for: loading a string copies it, and most messages
 * are small. */
static krStr* huge_pad;
static krStr* scratch;
static int players[MAX_PLAYERS];
static int player_count;

static krStr* num(int n) {
    return __krStrConcat(S(" "), __krStrFromInt(n));
}

static krStr* word(krStr* s) {
    return __krStrConcat(S(" "), s);
}

static void say(krStr* line) {
    _fwriteline(report, line);
}

/* Writes out what the report holds back: the runtime buffers files. */
static void flush_report(void) {
    _fclosefile(report);
    report = _fopenfile(S("report.txt"));
    _fseekfile(report, _ffilesize(S("report.txt")));
}

static int exists(krStr* file) {
    return _ffiletype(file) == 1;
}

static void add_player(int id) {
    if (player_count < MAX_PLAYERS) players[player_count++] = id;
}

static void remove_player(int id) {
    int i;
    for (i = 0; i < player_count; ++i) {
        if (players[i] == id) {
            players[i] = players[--player_count];
            return;
        }
    }
}

/* NAME|SERIAL| padded with dots to `size` bytes. */
static krStr* message(int serial, int size) {
    int rest;
    __krStrStore(&scratch, __krStrConcat(__krStrConcat(__krStrLoad(&name), S("|")),
                                         __krStrConcat(__krStrFromInt(serial), S("|"))));
    rest = size - _flen(__krStrLoad(&scratch));
    if (size <= 32768) return __krStrConcat(__krStrLoad(&scratch), _fleft(__krStrLoad(&pad), rest));
    if (!huge_pad) __krStrStore(&huge_pad, _fstring(S("."), HUGE_SIZE));
    return __krStrConcat(__krStrLoad(&scratch), _fleft(__krStrLoad(&huge_pad), rest));
}

static int send_one(int serial, int type, int size, int from) {
    int ok = _fsendnetmsg(type, message(serial, size), from, 0, 1);
    say(__krStrConcat(__krStrConcat(S("s"), num(serial)), __krStrConcat(num(type), num(ok != 0))));
    return ok != 0;
}

static void say_players(void) {
    krStr* line = S("players");
    int i;
    for (i = 0; i < player_count; ++i) line = __krStrConcat(line, num(players[i]));
    say(line);
}

static int host, lost;

/* Logs the message or event RecvNetMsg took. */
static void take_message(void) {
    int type = _fnetmsgtype();
    int from = _fnetmsgfrom();
    if (type == 100) {
        add_player(from);
        say(__krStrConcat(__krStrConcat(S("j"), num(from)), word(_fnetplayername(from))));
    } else if (type == 101) {
        remove_player(from);
        say(__krStrConcat(S("l"), num(from)));
    } else if (type == 102 || type == 200) {
        if (type == 102) host = 1;
        if (type == 200) lost = 1;
        say(__krStrConcat(S("e"), num(type)));
    } else {
        __krStrStore(&scratch, _fnetmsgdata());
        say(__krStrConcat(__krStrConcat(__krStrConcat(S("r"), num(type)), num(from)),
                          __krStrConcat(num(_flen(__krStrLoad(&scratch))), word(_fleft(__krStrLoad(&scratch), 16)))));
    }
}

void __MAIN(void) {
    int f = _freadfile(S("params.txt"));
    krStr* host_address = 0;
    int hosting, started = 0, me = 0, serial = 0, next_command = 1, left = 0, frozen = 0;
    int t0, busy_from, last_flush, code, a, b, i, got;
    __krStrStore(&name, _freadline(f));
    hosting = __krStrToInt(_freadline(f));
    __krStrStore(&host_address, _freadline(f));
    _fclosefile(f);
    __krStrStore(&pad, _fstring(S("."), 32768));
    report = _fwritefile(S("report.txt"));

    if (hosting) {
        started = _fhostnetgame(S("Chaos"));
        host = started != 0;
    } else {
        /* A host busy with a crowd of joiners may miss a search. */
        t0 = _fmillisecs();
        while (!started && _fmillisecs() - t0 < 60000) {
            started = _fjoinnetgame(S("Chaos"), __krStrLoad(&host_address));
            if (!started) _fdelay(200);
        }
    }
    say(__krStrConcat(S("start"), num(started)));
    if (started) {
        me = _fcreatenetplayer(__krStrLoad(&name));
        add_player(me);
        say(__krStrConcat(__krStrConcat(S("me"), num(me)), word(__krStrLoad(&name))));
    }
    /* A machine refused its player may have been told why: the session lost. */
    if (started && !me) {
        while (_frecvnetmsg()) take_message();
    }
    flush_report();
    if (!started || !me) return;

    last_flush = _fmillisecs();
    t0 = last_flush;
    /* Bounded: the driver quits every machine long before. */
    while (_fmillisecs() - t0 < 1800000) {
        got = 0;
        while (!frozen && got < 200 && _frecvnetmsg()) {
            ++got;
            take_message();
        }
        if (exists(__krStrConcat(__krStrConcat(S("cmd"), __krStrFromInt(next_command)), S(".txt")))) {
            f = _freadfile(__krStrConcat(__krStrConcat(S("cmd"), __krStrFromInt(next_command)), S(".txt")));
            code = __krStrToInt(_freadline(f));
            a = __krStrToInt(_freadline(f));
            b = __krStrToInt(_freadline(f));
            _fclosefile(f);
            say(__krStrConcat(__krStrConcat(S("c"), num(next_command)), num(code)));
            ++next_command;
            if (code == 1 && !left) {
                for (i = 0; i < a; ++i) serial += send_one(serial + 1, b, b == 4 ? HUGE_SIZE : b == 2 ? 32768 : 48, me);
            } else if (code == 2) {
                flush_report();
                busy_from = _fmillisecs();
                while (_fmillisecs() - busy_from < a) _fdelay(20);
                say(S("busy_done"));
            } else if (code == 3 && !left) {
                _fstopnetgame();
                left = 1;
                frozen = 1; /* nothing more to read */
                say(S("left"));
            } else if (code == 4) {
                if (left || lost) {
                    say(S("final 0"));
                } else {
                    /* What waits is taken first: the host's answer may be
                     * held behind it. */
                    for (i = 0; i < 1000000 && _frecvnetmsg(); ++i) take_message();
                    a = _fcreatenetplayer(__krStrConcat(__krStrLoad(&name), S("f")));
                    add_player(a);
                    say(__krStrConcat(__krStrConcat(S("me"), num(a)), word(__krStrConcat(__krStrLoad(&name), S("f")))));
                    if (a) serial += send_one(serial + 1, 3, 48, a);
                }
            } else if (code == 5) {
                say_players();
                say(__krStrConcat(__krStrConcat(S("state"), num(host)), __krStrConcat(num(lost), num(left))));
                frozen = 1;
            } else if (code == 6) {
                break;
            }
            flush_report();
            last_flush = _fmillisecs();
            continue;
        }
        if (got == 0) {
            if (_fmillisecs() - last_flush > 100) {
                flush_report();
                last_flush = _fmillisecs();
            }
            _fdelay(10);
        }
    }
    if (!left) _fstopnetgame();
    say(S("stopped"));
    _fclosefile(report);
}
