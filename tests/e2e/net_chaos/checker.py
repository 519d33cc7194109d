"""Checks what the machines of a fault run saw against the game's promise:
each machine that stays gets every reliable message of every other, once
and in order, while both are in the game and before the sender's departure,
unless it was told that one of them left; every machine hears the one
sequence the host numbers, so any two that stay hear what both hear in the
same order, and what one heard before it sent something comes before that
in the other's hearing too; a machine stopped past the time-out reports the
session lost once the others moved on without it; what of a departed
machine's messages the game took reaches every machine that stays, or
none; one host at the end, on whose players every survivor agrees; memory
within bounds. Rule-breaking machines are held to nothing.

A machine's record is the lines its report holds (see
tests/modules/net_chaos.c), whether the driver killed it, and its peak
resident memory in KiB."""
from dataclasses import dataclass, field

SIZES = {1: 48, 2: 32768, 3: 48, 4: 1000000}
# A run's traffic is a few tens of MiB: what a session holds of it (its
# tail, its outbox, what it delivered and the program has not taken, what
# waits at the host for a member that acknowledges nothing) and the program
# around it stay well below this.
MEMORY_BOUND_KIB = 256 * 1024


@dataclass
class Record:
    lines: list
    killed: bool = False
    peak_kib: int = 0
    stopped_past_timeout: bool = False  # SIGSTOP held it past the time-out
    cut: bool = False  # one of its connections was cut from outside
    # It joined just before the host was killed or stopped past the
    # time-out: the host alone may have known it, and then it is told that
    # the session is lost.
    joined_as_host_went: bool = False


@dataclass
class Seen:
    """One machine's report, taken apart."""
    name: str
    killed: bool
    started: bool = False
    left: bool = False
    lost: bool = False
    state: tuple = None          # (host, lost, left) at the end, or None
    players: list = None         # what it listed at the end
    own: list = field(default_factory=list)        # (id, name) of its players
    sent: list = field(default_factory=list)       # (line, serial) of each message sent
    received: list = field(default_factory=list)   # (line, sender, serial, type, from, length)
    joined: dict = field(default_factory=dict)     # player name -> (id, line)
    left_at: dict = field(default_factory=dict)    # player id -> lines of its departures (ids serve again)
    malformed: list = field(default_factory=list)
    confused: list = field(default_factory=list)   # events about ids that do not fit
    # What it heard and did of the game's sequence, in the order it did:
    # key -> (rank, heard, line). A key names a message (sender, serial), a
    # player's joining or its leaving; heard is False for what it sent or
    # made itself. The players a newcomer hears of first are the game as it
    # found it, in no order of the sequence: they share one rank.
    sequence: dict = field(default_factory=dict)
    times: dict = field(default_factory=dict)     # (player name, id) -> how often that player joined
    found: set = field(default_factory=set)       # keys of the players it found in the game, and their leaving
    # Stopped past the time-out while the others moved on without it: what
    # it had not passed on by then went nowhere, as with a machine killed.
    left_behind: bool = False

    def stayed(self):
        """In the game to the end: not killed, did not leave or lose it."""
        return self.started and not self.killed and not self.left and not self.lost

    def clean(self):
        """Its messages all left it: it was neither killed nor cut off, nor
        left behind."""
        return self.started and not self.killed and not self.lost and not self.left_behind


def parse(name, record):
    s = Seen(name, record.killed)
    present = {}     # the ids of the players it knows now -> the key of their joining
    mine = set()     # those of them that are its own
    times = s.times  # (player name, id) -> how often that player joined so far
    first_heard = None  # the rank of what it heard before the first message or leave

    def player(pid, who):
        n = times.get((who, pid), 0)
        times[(who, pid)] = n + 1
        present[pid] = ("j", who, pid, n)
        return present[pid]

    def note(key, i, heard):
        rank = i if first_heard is None else first_heard
        s.sequence.setdefault(key, (rank, heard, i))

    for i, line in enumerate(record.lines):
        f = line.split(" ")
        try:
            if f[0] == "start":
                s.started = f[1] != "0"
                first_heard = -1
            elif f[0] == "me":
                s.own.append((int(f[1]), f[2]))
                if int(f[1]) in present:
                    s.confused.append("line %d: made player %s while that id was in use" % (i + 1, f[1]))
                if int(f[1]):
                    note(player(int(f[1]), f[2]), i, False)
                    mine.add(int(f[1]))
            elif f[0] == "s" and f[3] == "1":
                s.sent.append((i, int(f[1])))
                note(("m", name, int(f[1])), i, False)
            elif f[0] == "r":
                head = f[4].split("|")
                s.received.append((i, head[0], int(head[1]), int(f[1]), int(f[2]), int(f[3])))
                first_heard = None
                note(("m", head[0], int(head[1])), i, True)
            elif f[0] == "j":
                s.joined.setdefault(f[2], (int(f[1]), i))
                if int(f[1]) in present:
                    s.confused.append("line %d: player %s joined while that id was in use" % (i + 1, f[1]))
                key = player(int(f[1]), f[2])
                if first_heard is not None:
                    s.found.add(key)
                note(key, i, True)
            elif f[0] == "l":
                s.left_at.setdefault(int(f[1]), []).append(i)
                if int(f[1]) in mine:
                    s.confused.append("line %d: its own player %s left" % (i + 1, f[1]))
                first_heard = None
                joined = present.pop(int(f[1]), None)
                if joined is not None:
                    if joined in s.found:
                        s.found.add(("l",) + joined[1:])
                    note(("l",) + joined[1:], i, True)
            elif f[0] == "e" and f[1] == "200":
                s.lost = True
            elif f[0] == "left":
                s.left = True
            elif f[0] == "players":
                s.players = sorted(int(x) for x in f[1:])
            elif f[0] == "state":
                s.state = tuple(int(x) for x in f[1:4])
        except (IndexError, ValueError):
            s.malformed.append(line)
    return s


def check_stream(r, s, failures):
    """What receiver `r` got from sender `s`."""
    got = [x for x in r.received if x[1] == s.name]
    player = r.joined.get(s.name)
    departed = min((i for i in r.left_at.get(player[0], []) if i > player[1]), default=None) if player else None
    ids_of_sender = {r.joined[who][0]: r.joined[who][1] for who in (s.name, s.name + "f") if who in r.joined}
    prev = None
    seen = set()
    for line, _, serial, kind, sender_id, length in got:
        where = "%s line %d: message %d of %s" % (r.name, line + 1, serial, s.name)
        if serial in seen:
            failures.append(where + " came twice")
        elif prev is not None and serial < prev:
            failures.append(where + " came after message %d (out of order)" % prev)
        elif prev is not None and serial > prev + 1:
            failures.append(where + " came after message %d: %s missing (a gap)" %
                            (prev, "%d..%d" % (prev + 1, serial - 1) if serial > prev + 2 else str(prev + 1)))
        seen.add(serial)
        prev = serial if prev is None else max(prev, serial)
        if SIZES.get(kind) != length:
            failures.append(where + " has type %d and %d bytes" % (kind, length))
        if sender_id not in ids_of_sender or ids_of_sender[sender_id] > line:
            failures.append(where + " came from player %d, not one of %s announced before" % (sender_id, s.name))
        if departed is not None and line > departed:
            failures.append(where + " came after %s left (line %d)" % (s.name, departed + 1))

    # Completeness: what the sender sent once it knew the receiver was in.
    # Whatever became of either, what came must not start past the first of
    # those; and the whole of it must come when the receiver stayed and the
    # sender's messages all left it.
    knew = s.joined.get(r.name)
    expected = [serial for line, serial in s.sent if knew is not None and line > knew[1]]
    if not expected:
        return
    first, last = expected[0], expected[-1]
    if got and got[0][2] > first:
        failures.append("%s missed messages %d..%d of %s, sent after %s joined" %
                        (r.name, first, got[0][2] - 1, s.name, r.name))
    if not (r.stayed() and s.clean()):
        return
    if not got:
        failures.append("%s got none of messages %d..%d of %s" % (r.name, first, last, s.name))
        return
    got_last = max(x[2] for x in got)
    if got_last < last:
        failures.append("%s missed messages %d..%d of %s (its last: %s)" %
                        (r.name, got_last + 1, last, s.name, "it left" if s.left else "it stayed"))


def check_departed_agree(s, receivers, failures):
    """A machine that did not stay (killed, lost, or left behind by a stop)
    owes nobody its last messages, but what of them the game took reaches
    every machine that stays, or none: its departure is numbered after all
    of it. Two receivers are held to the same last message only when the
    one that got fewer is known to be owed the other's last: it got some
    of the sender's messages (so it was in before the later ones), or the
    other heard it join before that message, or the sender sent that
    message after it heard it join. A newcomer that came after it is owed
    nothing of it."""
    last = {}
    for r in receivers:
        got = [x for x in r.received if x[1] == s.name]
        last[r.name] = (max(x[2] for x in got), {x[2]: x[0] for x in got}) if got else (0, {})
    sent_at = {serial: line for line, serial in s.sent}
    for r1 in receivers:
        k1, lines = last[r1.name]
        for r2 in receivers:
            k2 = last[r2.name][0]
            if r2 is r1 or k2 >= k1:
                continue
            heard_join = r1.joined.get(r2.name)
            known = s.joined.get(r2.name)
            owed = (k2 > 0 or (heard_join is not None and heard_join[1] < lines[k1]) or
                    (known is not None and k1 in sent_at and known[1] < sent_at[k1]))
            if owed:
                failures.append("%s got messages of %s up to %d, %s up to %d: a departed machine's last messages "
                                "reach every machine that stays, or none" % (r2.name, s.name, k2, r1.name, k1))


def describe(key):
    if key[0] == "m":
        return "message %d of %s" % (key[2], key[1])
    what = "joining" if key[0] == "j" else "leaving"
    return "player %d (%s) %s" % (key[2], key[1], what)


def check_order(a, b, failures):
    """The one sequence, as `a` and `b` heard it. What `a` heard before
    something it heard or did, `b` must not hear after it: both hear the
    host's sequence in its order, and what a machine sends or makes is
    numbered after everything it heard before. The first break is told."""
    theirs = b.sequence
    common = sorted((at, key) for key, at in a.sequence.items() if key in theirs)
    best = None  # of what `a` heard at an earlier rank: the one `b` heard last
    i = 0
    while i < len(common):
        rank = common[i][0][0]
        group = []
        while i < len(common) and common[i][0][0] == rank:
            group.append(common[i])
            i += 1
        for (_, _, line), key in group:
            b_rank, b_heard, b_line = theirs[key]
            if best is not None and b_heard and b_rank < best[0]:
                x = best[1]
                failures.append("%s heard %s (line %d) before it %s %s (line %d), but %s heard them the "
                                "other way round (lines %d, %d): not one sequence" %
                                (a.name, describe(x), a.sequence[x][2] + 1,
                                 "heard" if a.sequence[key][1] else "sent or made", describe(key), line + 1,
                                 b.name, theirs[x][2] + 1, b_line + 1))
                return
        for (_, heard, _), key in group:
            if heard and (best is None or theirs[key][0] > best[0]):
                best = (theirs[key][0], key)


def moved_on_without(s, seen):
    """Whether a machine that stayed heard one of `s`'s players leave: the
    game went on without `s`. (When nobody did, `s` may rightly go on after
    a stop past the time-out: the host was stopped too, say, and the others
    followed `s` as successor.)"""
    for o in seen.values():
        if o is s or not o.stayed():
            continue
        for pid, who in s.own:
            joined = o.joined.get(who)
            if joined and joined[0] == pid and any(line > joined[1] for line in o.left_at.get(pid, [])):
                return True
    return False


def check(records, hostile=()):
    """The failures found in a run's records (name -> Record); none when
    the run kept every promise. `hostile` names the machines that break the
    rules: they owe nothing and are owed nothing, so what of theirs an
    honest machine got is no fault (what it got in an honest machine's name
    is)."""
    seen = {name: parse(name, rec) for name, rec in records.items()}
    # When an id served the same name again (a machine's number and a freed
    # id both reused), a machine cannot tell which time that player joined:
    # one that found it in the game, or joined between two of its times,
    # counts them from another. Such joinings and leavings are left out of
    # the order every machine is held to.
    reused = {pair for s in seen.values() for pair, n in s.times.items() if n > 1}
    for s in seen.values():
        for key in [k for k in s.sequence if k[0] in ("j", "l") and (k[1], k[2]) in reused]:
            s.sequence.pop(key)
    for s in seen.values():
        s.left_behind = records[s.name].stopped_past_timeout and moved_on_without(s, seen)
    failures = []
    # A member cut off from its host just before the host went may be sent
    # back to it by a successor that still heard it, and then leaves.
    host_changed = any("e 102" in rec.lines for rec in records.values())
    for s in seen.values():
        for line in s.malformed:
            failures.append("%s wrote a line the checker cannot read: %r" % (s.name, line))
        for text in s.confused:
            failures.append("%s %s" % (s.name, text))
        rec = records[s.name]
        told_out = s.lost and rec.joined_as_host_went
        if any(pid == 0 for pid, _ in s.own) and not told_out:
            failures.append("%s could not make a player: %s" %
                            (s.name, ", ".join(who for pid, who in s.own if pid == 0)))
        if s.lost and not rec.stopped_past_timeout and not (rec.cut and host_changed) and not told_out:
            failures.append("%s lost the session though nothing stopped it past the time-out" % s.name)
        if s.left_behind and s.stayed():
            failures.append("%s went on after it was stopped past the time-out, though the others moved on "
                            "without it%s" % (s.name, " (it reports itself host)" if s.state and s.state[0] else ""))
        peak = records[s.name].peak_kib
        if peak > MEMORY_BOUND_KIB:
            failures.append("%s peaked at %d MiB of memory" % (s.name, peak // 1024))
    for r in seen.values():
        if not r.started:
            continue
        for line, sender, serial, _, _, _ in r.received:
            if sender not in seen and sender not in hostile:
                failures.append("%s line %d: message %d of %s, which is no machine of the game" %
                                (r.name, line + 1, serial, sender))
        for s in seen.values():
            if s is not r and s.started:
                check_stream(r, s, failures)
        if r.stayed():
            for s in seen.values():
                if s is not r and s.stayed():
                    check_order(r, s, failures)
    # Those left behind are told as such above; what they missed after the
    # others moved on is theirs.
    holding = [r for r in seen.values() if r.stayed() and not r.left_behind]
    for s in seen.values():
        if s.started and not s.clean():
            check_departed_agree(s, [r for r in holding if r is not s], failures)

    survivors = [s for s in seen.values() if s.stayed()]
    if not survivors:
        failures.append("no machine stayed in the game")
        return failures
    for s in survivors:
        if s.state is None:
            failures.append("%s did not report its players at the end" % s.name)
    reported = [s for s in survivors if s.state is not None]
    hosts = [s.name for s in reported if s.state[0] == 1]
    if len(hosts) != 1:
        failures.append("the survivors %s have %s as host" %
                        (",".join(s.name for s in reported), ",".join(hosts) or "none"))
    expected = sorted(pid for s in survivors for pid, _ in s.own)
    for s in reported:
        if s.players != expected:
            failures.append("%s knows players %s, the survivors made %s" % (s.name, s.players, expected))
        finals = [pid for pid, who in s.own if who == s.name + "f"]
        if not finals or 0 in finals:
            failures.append("%s could not make a player at the end" % s.name)
        for o in survivors:
            if o is not s and not any(x[1] == o.name and x[3] == 3 for x in s.received):
                failures.append("%s did not get the last message of %s" % (s.name, o.name))
    return failures
