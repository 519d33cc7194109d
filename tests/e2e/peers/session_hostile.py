"""A hostile machine that tries to take a game down within the rules of the
frame format: it floods, squats on connections, churns machine numbers or
player ids, hoards or forges player ids, speaks for the host, lies in its
counts, says what no Entry can carry, falls silent, sleeps through a flood,
never follows a new host, hands a new host a tail of its own making, or as
the host's successor never answers those that follow it, or refuses them,
or sends them back. It touches
READY_FILE once its attack is in place (or done) and keeps it up until
READY_FILE.joined appears (a newcomer got in) or 20 seconds pass (60 for the
attacks that wait on the test), then prints what it saw as name=value lines.
Usage: session_hostile.py HOST_ADDRESS SEARCH_PORT ATTACK READY_FILE TIMEOUT_MS [MORE...]
ATTACK: flood, crowd, squat, reopen, churn, hoard, forge, recycle, preclaim,
leftchurn, silent, oversize, miscount, nofollow, falsefollow, floodfollow,
claims MEMBER_ADDRESS MEMBER_PORT, sleeper or sleepermute, tail VARIANT
[VICTIM], dropped, heirchurn, laggard (see each), or, as the first machine to join (the
host's successor): deaf, challenger, staller, stalltaker, backer, refuser,
notheld VARIANT, falseleave, grantsquat or asheir (before READY_FILE.member
joins)."""
import os
import select
import socket
import struct
import sys
import threading
import time

from session_frames import (BYE, CHALLENGE, ENTRY, FOLLOW, FOLLOWED, HEARTBEAT, MACHINE_JOINED, MACHINE_LEFT,
                            MAX_PAYLOAD, MESSAGE, NOT_HELD, PLAYER_ASSIGNED, PLAYER_CREATED, PLAYER_DESTROYED,
                            PLAYER_GRANTED, REFUSED, RESUMED, SEAL, TAIL_END, TAIL_REQUEST, TAKEN, Frames, Keys, Member,
                            chain_after, connect, connect_and_join, entry, entry_digest, entry_parse, find_host, follow,
                            followed_parse, frame, heartbeat_member, machine_joined_parse, message, player_created,
                            player_request, read_frame, record_of, redial, seal, seal_parse, submit, verify)

host, port, attack, ready_file = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
timeout = int(sys.argv[5]) / 1000.0
src = host.rsplit(".", 1)[0] + ".240"
keys = Keys()


def join(own=None, listen=False):
    """A member admitted to the game, with keys of its own."""
    return Member(connect_and_join(own or src, host, port, Keys(), listen=listen, found=(instance, tcp_port),
                                   timeout=30), timeout)


def ready(text="", path=None):
    path = path or ready_file
    with open(path + ".part", "w") as f:
        f.write(text)
    os.rename(path + ".part", path)


def told(suffix):
    return os.path.exists(ready_file + suffix)


def newcomer_in():
    return told(".joined")


def attend(m, gone, wait=0.02):
    """One step of keeping member `m` alive and read until the host is gone
    (it said Bye or Refused, or closed), waiting up to `wait` seconds for
    it: whether it is gone now."""
    if gone:
        time.sleep(wait)
        return True
    got = m.take(wait)
    if not m.open or any(k in (BYE, REFUSED) for k, _ in got):
        m.c.close()
        return True
    m.beat_if_due()
    return False


def hold(members=(), seconds=20, until=newcomer_in):
    """Keeps `members` alive and read until `until()` holds, or for a while:
    the frames each got, by member."""
    seen = {m: [] for m in members}
    end = time.monotonic() + seconds
    while not until() and time.monotonic() < end:
        for m in members:
            if m.open:
                seen[m] += m.take()
                m.beat_if_due()
        time.sleep(0.02)
    return seen


def entries(frames, kind):
    """The Entries of `kind` among `frames`."""
    return [e for e in (entry_parse(p) for k, p in frames if k == ENTRY) if e.type == kind]


def closed(c):
    """Whether the other end has closed `c` (what it sent is read and dropped)."""
    c.setblocking(False)
    try:
        while True:
            if not c.recv(65536):
                return True
    except BlockingIOError:
        return False
    except OSError:
        return True
    finally:
        c.setblocking(True)


def closed_soon(m, seconds):
    """Whether the host closes `m`'s connection within `seconds`, while `m`
    beats and reads."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        for k, _ in m.take(0.05):
            if k == REFUSED:
                return True
        if not m.open:
            return True
        m.beat_if_due()
    return False


def push(m, data, total):
    """Sends `data` up to `total` times without reading; how many went
    before the host stopped taking them or closed the connection."""
    m.c.setblocking(True)
    m.c.settimeout(2 * timeout)
    pushed = 0
    try:
        for _ in range(total):
            m.count += 1
            m.c.sendall(submit(m.count, MESSAGE, data))
            pushed += 1
    except OSError:
        pass
    return pushed


def flood_together(tags, size, total):
    """Members that each submit `total` messages of `size` bytes to everyone
    as fast as TCP takes them and never read, so that what the host keeps for
    each grows with the others' messages. pushed= tells what each sent,
    closed= how many the host closed (dropped) by the end."""
    results = {}

    def one(tag):
        for _ in range(5):
            try:
                m = join()
                me = m.create_player(tag)
                break
            except (EOFError, OSError, TimeoutError):
                time.sleep(0.2)
        else:
            results[tag] = (-1, None)
            return
        results[tag] = (push(m, message(me, 0, b"\x01" * (size - 8)), total), m)

    threads = [threading.Thread(target=one, args=(t,)) for t in tags]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    ready()
    hold()
    members = [m for _, m in results.values() if m]
    print("pushed=%s" % ",".join(str(p) for p, _ in results.values()))
    print("closed=%d" % sum(closed(m.c) for m in members))
    for m in members:
        m.c.close()


def flood():
    """Two members each submit 80 messages of 1 MiB to everyone: the other's
    are more than may wait at the host for one member that reads nothing."""
    flood_together(("f1", "f2"), 1 << 20, 80)


def crowd():
    """Sixteen members each submit 256 messages of 64 KiB to everyone: what
    would wait for them together is far past what the host keeps for all."""
    flood_together(["c%d" % t for t in range(16)], 1 << 16, 256)


def squat():
    """Connections that never join but keep talking: heartbeats, unknown
    types, a Redial the host cannot check followed by heartbeats, and headers
    trickled a byte at a time. They open a few per round, every one talking
    each round. held= counts those still open after twice the time-out (and
    once the newcomer is in)."""
    conns = []
    end = give_up = time.monotonic() + 20
    while time.monotonic() < give_up and (time.monotonic() < end or not newcomer_in()):
        for _ in range(4):
            i = len(conns)
            if i == 40:
                break
            # More talkers than the host keeps unproven connections, then tricklers.
            kind = ["beat", "unknown", "redial"][i % 3] if i < 33 else "trickle"
            try:
                c, nonce = connect(src, host, tcp_port)
                if kind == "redial":
                    c.sendall(redial(keys, instance, nonce, 3000 + i, 1, 0))
            except (OSError, EOFError):
                continue
            if kind == "trickle":
                # A frame that never completes: its header claims 1000 bytes.
                data = [frame(HEARTBEAT, b"x" * 1000)[n:n + 1] for n in range(1000)]
            else:
                data = [frame(0x7E, b"later") if kind == "unknown" else heartbeat_member(0)]
            conns.append((c, data))
        for c, data in conns:
            try:
                c.sendall(data[0] if len(data) == 1 else data.pop(0))
            except OSError:
                pass
        if len(conns) == 40 and end == give_up:
            ready()
            end = time.monotonic() + 2 * timeout + 1.5
        time.sleep(0.1)
    print("held=%d" % sum(not closed(c) for c, _ in conns))


def reopen():
    """A stranger on eight addresses keeps eight connections open from each,
    none of which joins, and opens a new one whenever the host closes one.
    Meanwhile a slow machine from a ninth address takes half a time-out
    between the Challenge and its Join; then READY_FILE appears. reopened=
    counts the connections the host closed, slow_joined= whether the slow
    machine was welcomed."""
    owns = [host.rsplit(".", 1)[0] + ".%d" % (240 + a) for a in range(8)]
    conns = {}
    reopened = 0

    def open_one(own):
        try:
            c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            c.bind((own, 0))
            c.settimeout(2)
            c.connect((host, tcp_port))
            c.setblocking(False)
            conns[c] = own
        except OSError:
            pass

    for own in owns:
        for _ in range(8):
            open_one(own)
    slow = {"joined": 0}

    def slow_join():
        try:
            j = connect_and_join(host.rsplit(".", 1)[0] + ".239", host, port, found=(instance, tcp_port),
                                 timeout=30, pause=timeout / 2)
            slow["joined"] = 1
            j.sock.close()
        except (OSError, EOFError):
            pass
        ready()

    threading.Thread(target=slow_join, daemon=True).start()
    end = time.monotonic() + 40
    while not newcomer_in() and time.monotonic() < end:
        readable, _, _ = select.select(list(conns), [], [], 0.01)
        for c in readable:
            try:
                if c.recv(4096):
                    continue
            except OSError:
                pass
            own = conns.pop(c)
            c.close()
            reopened += 1
            open_one(own)
        for own in owns:
            while sum(o == own for o in conns.values()) < 8 and len(conns) < 64:
                before = len(conns)
                open_one(own)
                if len(conns) == before:
                    break
    print("reopened=%d" % reopened)
    print("slow_joined=%d" % slow["joined"])
    for c in conns:
        c.close()


def churn():
    """Joins and leaves (with Bye) again and again, four at a time (as many
    as the host keeps joining from one address), for more cycles than there
    are machine numbers."""
    joins = 0
    refused = 0
    while joins < 4200 and not refused:
        batch = []
        for _ in range(4):
            listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            listener.bind((src, 0))
            c, _ = connect(src, host, tcp_port, 30)
            c.sendall(frame(1, instance + struct.pack("<H", listener.getsockname()[1]) + keys.public))
            batch.append((c, listener))
        for c, listener in batch:
            try:
                wait_for_frame(c, 2)
                joins += 1
                c.sendall(frame(BYE))
            except (EOFError, OSError):
                refused += 1
            c.close()
            listener.close()
    ready()
    hold()
    print("joins=%d" % joins)
    print("refused=%d" % refused)


def wait_for_frame(c, kind):
    while True:
        k, payload = read_frame(c)
        if k == kind:
            return payload
        if k in (REFUSED, BYE):
            raise EOFError


def ask(m, n, token=1):
    """Asks for `n` ids in one go: those granted (0s left out)."""
    m.send(b"".join(player_request(token + t, "x") for t in range(n)))
    got = []
    for _ in range(n):
        pid = struct.unpack("<II", m.wait_for(PLAYER_ASSIGNED))[1]
        if pid:
            got.append(pid)
    return got


def departures(frames):
    """The machines whose departure the host numbered among `frames`."""
    return {struct.unpack_from("<I", e.payload)[0] for e in entries(frames, MACHINE_LEFT)}


def wait_left(observer, numbers, seen=()):
    """Reads `observer` until the host numbered the departure of each of
    `numbers` (those in `seen` came already)."""
    numbers = set(numbers) - set(seen)
    end = time.monotonic() + 60
    while numbers:
        numbers -= departures(observer.take(0.05))
        observer.beat_if_due()
        if not observer.open or time.monotonic() > end:
            raise SystemExit("the observer never saw every departure")


def hoard():
    """A member asks for many player ids and announces none, leaves, and
    comes back for more, three times; an observer member sees each leave.
    granted= gives the ids each round got, fresh= the distinct ids of all
    rounds."""
    observer = join()
    asked = 200
    granted = []
    seen = set()
    for _ in range(3):
        observer.beat()
        m = join()
        ids = ask(m, asked)
        granted.append(len(ids))
        seen.update(ids)
        m.send(frame(BYE))
        m.c.close()
        wait_left(observer, [m.j.number])
    ready()
    hold([observer])
    print("asked=%d" % asked)
    print("granted=%s" % ",".join(str(g) for g in granted))
    print("fresh=%d" % len(seen))


def forge():
    """One member announces players with ids of a machine that does not
    exist; another asks for ids sixteen at a time and announces each, up to
    400. forged_closed=1 when the host closed the first; held= counts the
    players the second got."""
    forger = join()
    forger.send(b"".join(submit(i, PLAYER_CREATED, player_created(7 << 20 | i, "f")) for i in range(1, 1001)))
    forger.count = 1000
    print("forged_closed=%d" % closed_soon(forger, timeout / 2))
    m = join()
    held = 0
    while held < 400:
        got = ask(m, 16)
        if not got:
            break
        for pid in got:
            m.submit(PLAYER_CREATED, player_created(pid, "x"))
        held += len(got)
    ready()
    hold([m])
    print("held=%d" % held)
    forger.c.close()
    m.c.close()


def recycle():
    """A member creates and destroys players as fast as it can, 300 times;
    after two time-outs it does so 20 times more. first= counts the ids the
    first round got, reused= the ids of the second round that the first had
    had."""
    m = join()
    m.c.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def cycles(n):
        got = []
        for i in range(n):
            m.send(player_request(i + 1, "r"))
            pid = struct.unpack("<II", m.wait_for(PLAYER_ASSIGNED))[1]
            if pid:
                m.submit(PLAYER_CREATED, player_created(pid, "r"))
                m.submit(PLAYER_DESTROYED, struct.pack("<I", pid))
                got.append(pid)
        return got

    first = cycles(300)
    m.pump(2 * timeout)
    second = cycles(20)
    ready()
    hold([m])
    print("first=%d" % len(first))
    print("reused=%d" % len(set(first) & set(second)))
    m.c.close()


def preclaim():
    """A member announces, ahead of the host, the twenty ids the host will
    grant next as its own players. preclaim_closed=1 when the host closed
    it."""
    m = join()
    mine = m.create_player("p")
    for pid in range(mine + 1, mine + 21):
        m.submit(PLAYER_CREATED, player_created(pid, "mine"))
    print("preclaim_closed=%d" % closed_soon(m, timeout))
    ready()
    hold()
    m.c.close()


def churn_player(m, cycles):
    """Creates and destroys players on `m` until the host refuses one, at
    most `cycles` times; how many it made."""
    made = 0
    for i in range(cycles):
        pid = m.create_player("c", token=i + 1)
        if not pid:
            break
        m.submit(PLAYER_DESTROYED, struct.pack("<I", pid))
        made += 1
    return made


def leftchurn():
    """Sixteen members create and destroy players until the host refuses
    them more, then all leave at once; an observer member waits until the
    host has numbered every departure. made= gives what each churned, spans=
    how many whole time-outs each one's churning took."""
    # From an address of its own: the churners take all the machines one
    # address may have.
    observer = join(own=host.rsplit(".", 1)[0] + ".239")
    members = [join() for _ in range(16)]
    made = [0] * len(members)
    spans = [0] * len(members)

    def one(i):
        start = time.monotonic()
        made[i] = churn_player(members[i], 200)
        spans[i] = int((time.monotonic() - start) / timeout)

    threads = [threading.Thread(target=one, args=(i,)) for i in range(len(members))]
    for t in threads:
        t.start()
    left = set()
    for t in threads:
        while t.is_alive():
            left |= departures(observer.take())
            observer.beat_if_due()
            t.join(0.1)
    for m in members:
        m.c.close()
    wait_left(observer, [m.j.number for m in members], left)
    ready()
    hold([observer])
    print("made=%s" % ",".join(str(m) for m in made))
    print("spans=%s" % ",".join(str(s) for s in spans))
    observer.c.close()


def silent():
    """A member with one player whose program hangs: its connection stays
    open, but it neither reads nor sends. The ready file holds the player's
    id."""
    m = join()
    me = m.create_player("quiet")
    ready(str(me))
    hold()
    m.c.close()


def oversize():
    """A member with a player submits a message to everyone in the largest
    Submit a frame holds: the Entry that would carry it is 12 bytes longer,
    past the frame limit. refused= whether the host closed it for that."""
    m = join()
    me = m.create_player("big")
    m.submit(MESSAGE, message(me, 0, b"o" * (MAX_PAYLOAD - 5 - 8)))
    ready()
    refused = closed_soon(m, 2 * timeout)
    hold()
    print("refused=%d" % refused)
    m.c.close()


def miscount():
    """Lies about its counts and positions, and dials the host again as it
    may after a cut. Prints, each 1 when it held:
    relinked: a Redial with the right proof, after the connection was closed
      without Bye, is Resumed with the count of its one submission;
    future_closed: a heartbeat that claims Entries never sent closes it;
    dropped_refused: a Redial after that is refused: it left the game;
    jump_closed: a first submission counted 5 closes a new member;
    back_closed: a heartbeat whose position goes back closes another."""
    m = join()
    m.create_player("liar")
    m.pump(timeout / 2)
    m.c.close()
    c, nonce = connect(src, host, tcp_port)
    c.sendall(redial(m.j.keys, instance, nonce, m.j.number, m.j.host_number, m.position))
    try:
        kind, payload = read_frame(c)
    except (OSError, EOFError):
        kind, payload = None, b""
    print("relinked=%d" % (kind == RESUMED and struct.unpack("<I", payload[:4])[0] == 1))
    again = Member(m.j._replace(sock=c), timeout)
    again.position, again.count = m.position, m.count
    again.pump(timeout / 4)
    again.send(heartbeat_member(again.position + 1000))
    print("future_closed=%d" % closed_soon(again, timeout))
    refused = False
    try:
        c, nonce = connect(src, host, tcp_port)
        c.sendall(redial(m.j.keys, instance, nonce, m.j.number, m.j.host_number, again.position))
        wait_for_frame(c, RESUMED)
    except (OSError, EOFError):
        refused = True
    print("dropped_refused=%d" % refused)
    jumper = join()
    pid = jumper.create_player("j")
    jumper.send(submit(jumper.count + 4, MESSAGE, message(pid, 0, b"x")))
    print("jump_closed=%d" % closed_soon(jumper, timeout))
    back = join()
    back.pump(timeout / 2)
    back.send(heartbeat_member(max(0, back.position - 1)))
    print("back_closed=%d" % closed_soon(back, timeout))
    ready()


def nofollow():
    """A member with a player that reads all, acknowledges it and beats; but
    when the host goes it follows no one and says nothing more, its
    connection to the old host closed. The ready file holds its player's
    id; host_gone=1 once the host left it."""
    m = join()
    me = m.create_player("nf")
    ready(str(me))
    gone = False
    end = time.monotonic() + 60
    while not newcomer_in() and time.monotonic() < end:
        gone = attend(m, gone)
    print("host_gone=%d" % gone)


def falsefollow():
    """A member with a player that plays by the rules; once READY_FILE.break
    appears it tells the host's successor (the lowest member its Welcome
    lists), falsely, that it lost the host and follows it; once
    READY_FILE.breaknext appears instead, it follows the member after the
    successor. It touches READY_FILE.waiting when told to wait, and waits.
    answer= is what it was answered last (2: back to the host), or -1 when
    the connection closed first; it is written to READY_FILE.answered too.
    When the host goes it follows no one else."""
    m = join()
    me = m.create_player("ff")
    ready(str(me))
    members = sorted((x for x in m.j.machines if x.number not in (m.j.host_number, m.j.number)),
                     key=lambda x: x.number)
    answer = -1
    hold([m], 60, lambda: told(".break") or told(".breaknext"))
    target = members[1] if told(".breaknext") else members[0]
    try:
        c, nonce = connect(src, target.address, target.port)
        c.sendall(follow(m.j.keys, instance, nonce, m.j.number, target.number, m.j.host_number, m.position))
        end = time.monotonic() + 60
        while time.monotonic() < end:
            kind, payload = read_frame(c)
            m.take()
            m.beat_if_due()
            if kind == FOLLOWED:
                answer = followed_parse(payload)[0]
                if answer != 1:
                    break
                ready(path=ready_file + ".waiting")
    except (OSError, EOFError):
        pass
    ready(str(answer), ready_file + ".answered")
    print("answer=%d" % answer)
    hold([m], 60)


def floodfollow():
    """A member with a player that plays by the rules until the host goes;
    then it follows the successor (the first member its Welcome lists) and,
    once taken, submits messages of 1 MiB as fast as the successor takes
    them while it may gather (two time-outs), or until it is refused or
    closed. pushed=
    counts the messages sent, refused=1 when the successor closed it."""
    m = join()
    me = m.create_player("flood")
    ready(str(me))
    gone = False
    end = time.monotonic() + 60
    while not gone and time.monotonic() < end:
        gone = attend(m, gone)
    heir = next(x for x in m.j.machines if x.number not in (m.j.host_number, m.j.number))
    pushed, refused = 0, 0
    data = message(me, 0, b"f" * (MAX_PAYLOAD - 5 - 8 - 64))
    try:
        c, nonce = connect(src, heir.address, heir.port)
        c.sendall(follow(m.j.keys, instance, nonce, m.j.number, heir.number, m.j.host_number, m.position))
        kind, payload = read_frame(c)
        while kind == FOLLOWED and followed_parse(payload)[0] == 1:
            kind, payload = read_frame(c)
        if kind == FOLLOWED and followed_parse(payload)[0] == 0:
            c.sendall(frame(TAIL_END))
            c.settimeout(2 * timeout)
            stop = time.monotonic() + 2 * timeout  # as long as the successor may gather
            while time.monotonic() < stop:
                m.count += 1
                c.sendall(submit(m.count, MESSAGE, data))
                pushed += 1
    except (OSError, EOFError):
        refused = 1
    ready(path=ready_file + ".flooded")
    print("pushed=%d" % pushed)
    print("refused=%d" % refused)


def sleeper(beats):
    """A member with a player that, once READY_FILE.pause appears, reads
    nothing and acknowledges nothing (it still beats, at the position it had,
    unless `beats` is False) until READY_FILE.resume appears; then it reads
    all that came. It counts the messages of 50,000 bytes, each starting with
    its number u32, until no Entry has come for three time-outs, and prints
    got=, in_order=1 when each came once and in order, and dropped=1 when the
    host closed or refused it."""
    m = join()
    me = m.create_player("sleeper")
    ready(str(me))
    hold([m], 120, lambda: told(".pause"))
    ready(path=ready_file + ".paused")
    end = time.monotonic() + 120
    while not told(".resume") and time.monotonic() < end:
        if beats:
            m.beat_if_due()
        time.sleep(0.02)
    got, in_order, dropped = 0, True, False
    end = time.monotonic() + 120
    quiet_since = time.monotonic()
    while m.open and time.monotonic() < end and time.monotonic() - quiet_since < 3 * timeout:
        frames = m.take(0.05)
        if any(k == ENTRY for k, _ in frames):
            quiet_since = time.monotonic()
        for k, payload in frames:
            if k == REFUSED:
                dropped = True
            if k == ENTRY:
                e = entry_parse(payload)
                if e.type == MESSAGE and len(e.payload) == 8 + 50000:
                    n = struct.unpack_from("<I", e.payload, 8)[0]
                    in_order = in_order and n == got
                    got += 1
        m.beat_if_due()
    dropped = dropped or not m.open
    print("got=%d" % got)
    print("in_order=%d" % in_order)
    print("dropped=%d" % dropped)


def as_successor(on_member):
    """Joins as the first member, so that it is the host's successor, with a
    player and a listener. Once the member of the test has joined and made
    its player and READY_FILE.member appears, it calls on_member(itself, the
    member's Machine, the id the member's player has), touches READY_FILE.sent
    and keeps beating until the newcomer is in. refused= tells whether what
    it did was closed."""
    m = join(listen=True)
    m.create_player("s")
    ready()
    seen = []
    member, last = None, 0
    end = time.monotonic() + 30
    while (not told(".member") or not member or not last) and time.monotonic() < end:
        got = m.take(0.05)
        seen += got
        for e in entries(got, MACHINE_JOINED):
            member = machine_joined_parse(e.payload)
        for e in entries(got, PLAYER_CREATED):
            last = struct.unpack_from("<I", e.payload)[0]
        m.beat_if_due()
    refused = on_member(m, member, last)
    ready(path=ready_file + ".sent")
    hold([m], 30)
    print("refused=%d" % refused)
    m.c.close()


def falseleave():
    """Submits to the host, in the host's place, that the host left."""
    def act(m, member, last):
        m.submit(MACHINE_LEFT, struct.pack("<I", m.j.host_number))
        return closed_soon(m, timeout)
    as_successor(act)


def grantsquat():
    """Submits grants, in the host's place, of the sixteen ids the host
    issues next to itself, and announces them."""
    def act(m, member, last):
        for pid in range(last + 1, last + 17):
            m.submit(PLAYER_GRANTED, struct.pack("<II", pid, m.j.number))
        for pid in range(last + 1, last + 17):
            m.submit(PLAYER_CREATED, player_created(pid, "s"))
        return closed_soon(m, timeout)
    as_successor(act)


def asheir():
    """Dials the member and, without a Follow, sends it Entries as its host
    would: that the host left, and a message from the member's own player."""
    def act(m, member, last):
        try:
            c, _ = connect(src, member.address, member.port)
            c.sendall(entry(m.position + 1, m.j.host_number, 1000, MACHINE_LEFT,
                            struct.pack("<I", m.j.host_number)) +
                      entry(m.position + 2, m.j.number, 1000, MESSAGE, message(last, 0, b"forged")))
            end = time.monotonic() + timeout
            while time.monotonic() < end:
                m.take(0.05)
                m.beat_if_due()
                if closed(c):
                    return True
            return False
        except (OSError, EOFError):
            return True
    as_successor(act)


def tail():
    """A member with a player that plays by the rules, keeping the host's
    Seals and Entries, until the host goes. Then it follows the successor
    (the lowest machine but the host and itself) claiming a position above
    its own, and answers the new host's TailRequest with a tail of its own
    making, by VARIANT:
    empty: it claims 1000 above its position and sends no Seal or Entry;
    forged: it claims 2 above the last position its seals cover and sends two
      Entries there, without a seal: a message counted 1,000,000 in the name
      of the player of machine VICTIM, and the departure of machine VICTIM;
    ownseal: the Seals and Entries it holds, then the same two Entries under
      a seal that it made and signed itself, chained to the host's.
    The ready file holds its player's id. asked= tells whether the new host
    asked for its tail, dropped= whether the new host then closed it."""
    variant = sys.argv[6]
    victim = int(sys.argv[7]) if len(sys.argv) > 7 else 0
    m = join()
    me = m.create_player("t")
    ready(str(me))
    held = []  # (last position, frame) of each Seal and Entry, in the order they came
    machines = {x.number for x in m.j.machines}
    players = {p.machine: p.id for p in m.j.players}
    end = time.monotonic() + 60
    while m.open and time.monotonic() < end:
        got = m.take(0.02)
        for kind, payload in got:
            if kind == SEAL:
                held.append((seal_parse(payload).last, frame(SEAL, payload)))
            elif kind == ENTRY:
                e = entry_parse(payload)
                held.append((e.position, frame(ENTRY, payload)))
                if e.type == MACHINE_JOINED:
                    machines.add(machine_joined_parse(e.payload).number)
                elif e.type == PLAYER_CREATED:
                    players.setdefault(e.origin, struct.unpack_from("<I", e.payload)[0])
        if any(k == BYE for k, _ in got):
            break
        m.beat_if_due()
    m.c.close()
    host_number = m.j.host_number
    seals = [f for _, f in held if f[5] == SEAL]
    sealed = seal_parse(seals[-1][12:]).last if seals else m.position
    forged = [entry(sealed + 1, victim, 1000000, MESSAGE, message(players.get(victim, 0), 0, b"forged")),
              entry(sealed + 2, host_number, 1000000, MACHINE_LEFT, struct.pack("<I", victim))]
    claim = m.position + 1000 if variant == "empty" else sealed + 2
    successor = min(n for n in machines if n not in (host_number, m.j.number))
    mc = [x for x in m.j.machines if x.number == successor][0]
    asked = dropped = False
    end = time.monotonic() + 60
    # Followed again whenever the successor does not take it (it may not
    # have lost the host yet), as a member does.
    while not asked and time.monotonic() < end and not newcomer_in():
        try:
            c, nonce = connect(src, mc.address, mc.port)
            c.sendall(follow(m.j.keys, instance, nonce, m.j.number, successor, host_number, claim))
        except (OSError, EOFError):
            time.sleep(0.1)
            continue
        f = Frames(c)
        beat = 0.0
        while f.open and time.monotonic() < end and not newcomer_in():
            for kind, payload in f.take():
                if kind == FOLLOWED and followed_parse(payload)[0] == TAKEN:
                    f.send(frame(TAIL_END))  # its outbox: nothing
                elif kind == TAIL_REQUEST:
                    asked = True
                    start = struct.unpack_from("<Q", payload)[0]
                    answer = b""
                    if variant == "ownseal":
                        answer = b"".join(fr for last, fr in held if last > start)
                        previous = chain_after(seals[-1][12:])
                        answer += seal(m.j.keys, instance, host_number, sealed + 1, previous,
                                       [record_of(forged[0][12:]), record_of(forged[1][12:], exclude=victim)])
                    if variant != "empty":
                        answer += b"".join(forged)
                    f.send(answer + frame(TAIL_END))
            if time.monotonic() >= beat:
                f.send(heartbeat_member(m.position))
                beat = time.monotonic() + timeout / 4
            time.sleep(0.02)
        dropped = asked and not f.open
        c.close()
        time.sleep(0.1)
    print("asked=%d" % asked)
    print("dropped=%d" % dropped)


def laggard():
    """A member with a player that plays by the rules until READY_FILE.pause
    appears (it touches READY_FILE.paused); from then on it reads what the
    host sends and takes none of it, beating at the position it had, as a
    machine too slow to keep up. When the host goes it follows the successor
    (the lowest machine but the host and itself) from that position and
    takes what the new host sends. Into READY_FILE.heard it writes the words
    of every message that came since the pause, space-separated, in the
    order they came. Not hostile: the test's lagging honest member."""
    m = join()
    me = m.create_player("l")
    ready(str(me))
    hold([m], 120, lambda: told(".pause"))
    ready(path=ready_file + ".paused")
    heard = []

    def note(payload):
        e = entry_parse(payload)
        if e.type == MESSAGE:
            heard.append(e.payload[8:].decode("latin-1"))
            ready(" ".join(heard), path=ready_file + ".heard")

    end = time.monotonic() + 60
    while m.open and time.monotonic() < end and not newcomer_in():
        try:
            m.c.settimeout(0.02)
            if not m.c.recv(1 << 20):
                break
        except socket.timeout:
            pass
        except OSError:
            break
        m.beat_if_due()
    m.c.close()
    host_number = m.j.host_number
    successor = min(x.number for x in m.j.machines if x.number not in (host_number, m.j.number))
    mc = [x for x in m.j.machines if x.number == successor][0]
    taken = False
    while not taken and time.monotonic() < end and not newcomer_in():
        try:
            c, nonce = connect(src, mc.address, mc.port)
            c.sendall(follow(m.j.keys, instance, nonce, m.j.number, successor, host_number, m.position))
        except (OSError, EOFError):
            time.sleep(0.1)
            continue
        f = Frames(c, m.position)
        beat = 0.0
        while f.open and time.monotonic() < end and not newcomer_in():
            for kind, payload in f.take():
                if kind == FOLLOWED and followed_parse(payload)[0] == TAKEN:
                    taken = True
                    f.send(frame(TAIL_END))  # its outbox: nothing
                elif kind == ENTRY and taken:
                    note(payload)
            if time.monotonic() >= beat:
                f.send(heartbeat_member(f.position if taken else m.position))
                beat = time.monotonic() + timeout / 4
            time.sleep(0.02)
        c.close()
        time.sleep(0.1)
    print("taken=%d" % taken)


def left_proof(m, number):
    """Reads `m` until the host's MachineLeft of machine `number` comes: the
    proof of that departure, as a successor appends it to Followed 3 (the
    payloads of the seal that covers it alone and of the Entry, each with
    its u32 length)."""
    seals = {}
    left = None
    end = time.monotonic() + 30
    while time.monotonic() < end:
        for kind, payload in m.take(0.05):
            if kind == SEAL:
                s = seal_parse(payload)
                seals[s.first, s.last] = payload
            elif kind == ENTRY:
                e = entry_parse(payload)
                if e.type == MACHINE_LEFT and struct.unpack_from("<I", e.payload)[0] == number:
                    left = e.position, payload
            # The seal follows its Entries.
            if left and (left[0], left[0]) in seals:
                sealed = seals[left[0], left[0]]
                return struct.pack("<I", len(sealed)) + sealed + struct.pack("<I", len(left[1])) + left[1]
        m.beat_if_due()
    raise SystemExit("no departure of machine %d came" % number)


def notheld():
    """The host's successor that refuses everyone who follows it: it joins
    first, with a player and a listener, and plays by the rules while the
    host is there. It answers each Follow, by VARIANT, with "not held"
    (three: Followed 3 with no proof; otherproof: Followed 3 with the host's
    true proof of the departure of another machine, one that it joined and
    left with at the start) or a bare Refused (refused), and closes.
    refusals= counts the Follows it refused."""
    variant = sys.argv[6]
    m = join(listen=True)
    me = m.create_player("r")
    proof = b""
    if variant == "otherproof":
        visitor = join()
        visitor.send(frame(BYE))
        proof = left_proof(m, visitor.j.number)
        visitor.c.close()
    ready(str(me))
    listener = m.j.listener
    listener.setblocking(False)
    dialed = []
    refusals = 0
    gone = False
    end = time.monotonic() + 60
    while not newcomer_in() and time.monotonic() < end:
        try:
            c, _ = listener.accept()
            c.sendall(frame(CHALLENGE, os.urandom(32)))
            dialed.append(Frames(c))
        except BlockingIOError:
            pass
        for f in dialed:
            if f.open and any(k == FOLLOW for k, _ in f.take()):
                f.send(frame(FOLLOWED, struct.pack("<BQ", NOT_HELD, m.position) + proof) if variant != "refused"
                       else frame(REFUSED))
                f.c.close()
                f.open = False
                refusals += 1
        gone = attend(m, gone)
    print("refusals=%d" % refusals)


def dropped():
    """A member with a player that falls silent (it reads on, and heeds no
    Refused) until the host drops it. Once READY_FILE.follow appears, it
    follows the host's successor (the lowest machine of its Welcome but the
    host and itself) as if it had lost the host, and checks the answer.
    answer= is the Followed answer (-1: none came), proven=1 when that
    answer carries the host's proof that this machine left: a seal signed
    with the host's key (from the Welcome) over the running hash after it,
    whose record holds the digest of an Entry that is a MachineLeft of this
    machine's number."""
    m = join()
    me = m.create_player("d")
    ready(str(me))
    end = time.monotonic() + 60
    while m.open and time.monotonic() < end:
        m.take(0.05)
    hold((), 60, lambda: told(".follow"))
    host_number, number = m.j.host_number, m.j.number
    to = min(x for x in m.j.machines if x.number not in (host_number, number))
    answer, proven = -1, False
    try:
        c, nonce = connect(src, to.address, to.port)
        c.sendall(follow(m.j.keys, instance, nonce, number, to.number, host_number, m.position))
        kind, payload = read_frame(c)
        if kind == FOLLOWED:
            answer = followed_parse(payload)[0]
            rest = payload[9:]
            if answer == NOT_HELD and len(rest) >= 4:
                n = struct.unpack_from("<I", rest)[0]
                sealed, rest = rest[4:4 + n], rest[4 + n:]
                left = rest[4:4 + struct.unpack_from("<I", rest)[0]]
                s, e = seal_parse(sealed), entry_parse(left)
                host_key = [x.key for x in m.j.machines if x.number == host_number][0]
                signed = b"KVSN seal" + instance + struct.pack("<IQ", host_number, s.last) + chain_after(sealed)
                proven = (verify(host_key, s.signature, signed) and s.first <= e.position <= s.last
                          and s.records[e.position - s.first].digest == entry_digest(left)
                          and e.type == MACHINE_LEFT and struct.unpack_from("<I", e.payload)[0] == number)
    except (OSError, EOFError, struct.error, IndexError):
        pass
    print("answer=%d" % answer)
    print("proven=%d" % proven)


def heirchurn():
    """A stranger that joins (to read where the host's successor listens:
    the first machine of its Welcome but the host), then, from 80 addresses
    of its own, one connection each, keeps opening connections to the
    successor's listening port that never say a word, a new one as soon as
    the successor closes one. Each address holds one at most, so the
    successor's room for connections that have not proved themselves always
    gives up the oldest of all, and more wait to be taken than that room
    holds (fewer than its listening queue does, so that a follower's dial
    still gets in). READY_FILE appears once every address holds its first.
    It churns on, never waiting on its own member, until READY_FILE.joined
    appears or 60 seconds pass. opened= counts the connections it opened."""
    m = join()
    heir = [x for x in m.j.machines if x.number not in (m.j.host_number, m.j.number)][0]
    owns = [host.rsplit(".", 1)[0] + ".%d" % (100 + a) for a in range(80)]
    conns = {}
    opened = 0

    def open_one(own):
        nonlocal opened
        c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            c.bind((own, 0))
            c.setblocking(False)
            c.connect_ex((heir.address, heir.port))
            conns[c] = own
            opened += 1
        except OSError:
            c.close()

    for own in owns:
        open_one(own)
    ready()
    gone = False
    end = time.monotonic() + 60
    while not newcomer_in() and time.monotonic() < end:
        readable = select.select(list(conns), [], [], 0.01)[0] if conns else []
        reopen = []
        for c in readable:
            try:
                closed = not c.recv(4096)
            except BlockingIOError:
                closed = False
            except OSError:
                closed = True
            if closed:
                reopen.append(conns.pop(c))
                c.close()
        for own in reopen:
            open_one(own)
        gone = attend(m, gone, 0)
    print("opened=%d" % opened)


def deaf(answers_challenge, stalls=False, takes=False, says=None):
    """The host's successor that never takes over: it joins first, with a
    player and a listener, and plays by the rules while the host is there.
    Its listener takes every connection; with `answers_challenge` it sends
    the Challenge and reads the Follow, but it never answers one, or, when
    it `stalls`, answers "wait" every quarter time-out for ever (touching
    READY_FILE.stalled), or, when it `takes`, until READY_FILE.take appears:
    then it answers "taken" and says nothing more; or it answers every
    Follow what it `says` (2: "back", it still hears the host; 3: "refused",
    the follower is out). When the host goes it
    says nothing more. dialed= counts the connections its listener took,
    follows= the Follows it read."""
    m = join(listen=True)
    me = m.create_player("deaf")
    ready(str(me))
    listener = m.j.listener
    listener.setblocking(False)
    taken = []
    next_wait = {}  # when each follower it stalls hears "wait" again
    follows = 0
    gone = False
    end = time.monotonic() + 60
    while not newcomer_in() and time.monotonic() < end:
        try:
            c, _ = listener.accept()
            if answers_challenge:
                c.sendall(frame(CHALLENGE, os.urandom(32)))
            taken.append(Frames(c))
        except BlockingIOError:
            pass
        for f in taken:
            read = sum(k == FOLLOW for k, _ in f.take() if answers_challenge)
            follows += read
            if says is not None and read:
                f.send(frame(FOLLOWED, struct.pack("<BQ", says, 0)))
            if stalls and read:
                next_wait.setdefault(f, 0)
            if f in next_wait and takes and told(".take"):
                f.send(frame(FOLLOWED, struct.pack("<BQ", 0, 0)))
                del next_wait[f]
            if f in next_wait and f.open and time.monotonic() >= next_wait[f]:
                next_wait[f] = time.monotonic() + timeout / 4
                f.send(frame(FOLLOWED, struct.pack("<BQ", 1, 0)))
                ready(path=ready_file + ".stalled")
        gone = attend(m, gone)
    print("dialed=%d" % len(taken))
    print("follows=%d" % follows)


def claims():
    """A stranger on eight addresses opens four connections from each to a
    member (the host's successor) and sends on each a Follow it cannot prove,
    in the name of the host or of a machine that may join; whenever the
    member closes one, it opens another in its place. claimed= counts the
    Follows sent."""
    member = (sys.argv[6], int(sys.argv[7]))
    owns = [host.rsplit(".", 1)[0] + ".%d" % (241 + a) for a in range(8)]
    conns = {}
    sent = 0

    def open_one(own):
        nonlocal sent
        try:
            g, nonce = connect(own, member[0], member[1])
            claimed = [1, 3, 4, 5, 6, 7, 8, 9][sent % 8]
            g.sendall(follow(keys, instance, nonce, claimed, 2, 1, 1))
            g.setblocking(False)
            conns[g] = own
            sent += 1
        except (OSError, EOFError):
            pass

    for own in owns:
        for _ in range(4):
            open_one(own)
    ready()
    end = time.monotonic() + 60
    while not newcomer_in() and time.monotonic() < end:
        readable, _, _ = select.select(list(conns), [], [], 0.01)
        for g in readable:
            try:
                if g.recv(4096):
                    continue
            except BlockingIOError:
                continue
            except OSError:
                pass
            own = conns.pop(g)
            g.close()
            open_one(own)
        if len(conns) < 32:
            open_one(owns[sent % 8])
    print("claimed=%d" % sent)
    for g in conns:
        g.close()


instance, tcp_port = find_host(src, host, port)
{"flood": flood, "crowd": crowd, "squat": squat, "reopen": reopen, "churn": churn, "hoard": hoard,
 "forge": forge, "recycle": recycle, "preclaim": preclaim, "leftchurn": leftchurn, "silent": silent,
 "miscount": miscount, "nofollow": nofollow, "falsefollow": falsefollow, "oversize": oversize,
 "sleeper": lambda: sleeper(True), "sleepermute": lambda: sleeper(False),
 "falseleave": falseleave, "grantsquat": grantsquat, "asheir": asheir,
 "deaf": lambda: deaf(False), "challenger": lambda: deaf(True), "staller": lambda: deaf(True, True),
 "stalltaker": lambda: deaf(True, True, True), "floodfollow": floodfollow, "backer": lambda: deaf(True, says=2),
 "refuser": lambda: deaf(True, says=3), "notheld": notheld, "heirchurn": heirchurn,
 "claims": claims, "tail": tail, "dropped": dropped, "laggard": laggard}[attack]()
