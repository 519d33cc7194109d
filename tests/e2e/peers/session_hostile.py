"""A hostile machine that tries to take a session host down within the rules
of the frame format: it floods, squats on connections, churns machine
numbers or player ids, hoards or forges player ids, speaks for the host as
its successor, or falls silent. It touches READY_FILE once its attack is in
place (or done) and keeps it up until READY_FILE.joined appears (a newcomer
got in) or 20 seconds pass, then prints what it saw as name=value lines.
Usage: session_hostile.py HOST_ADDRESS SEARCH_PORT ATTACK READY_FILE TIMEOUT_MS
ATTACK: flood, crowd, squat, reopen, churn, hoard, forge, recycle, preclaim,
preclaimfar, leftchurn, silent, nofollow, lingers, falsefollow, claims MEMBER_ADDRESS MEMBER_PORT,
miscount or mute (after the member of the test has joined), or (as the first machine
to join, before READY_FILE.member joins)
falseleave, grantsquat or grantflood."""
import os
import select
import socket
import struct
import sys
import threading
import time

from session_frames import Frames, find_host, frame, name, read_frame, wait_for, welcome_secrets

host, port, attack, ready_file = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
timeout = int(sys.argv[5]) / 1000.0
src = host.rsplit(".", 1)[0] + ".240"

JOIN, WELCOME, HELLO, HELLO_ACK, REQUEST, ASSIGNED, CREATED, DESTROYED, MESSAGE, HEARTBEAT, LEFT, GRANTED = \
    1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 6, 15
RELINK, RELINK_ACK, FOLLOW = 16, 17, 19


def connect(own=None):
    c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    c.bind((own or src, 0))
    c.settimeout(30)
    c.connect((host, tcp_port))
    return c


def join(welcome=None, listen_port=9, own=None):
    """A connection admitted as a member, and its machine number; `welcome`
    gets the Welcome's payload."""
    c = connect(own)
    c.sendall(frame(JOIN, instance + struct.pack("<H", listen_port)))
    payload = wait_for(c, WELCOME)
    if welcome is not None:
        welcome.append(payload)
    return c, struct.unpack("<I", payload[:4])[0]


def request(c, text="x"):
    """A player id from the host, 0 when it grants none."""
    c.sendall(frame(REQUEST, struct.pack("<I", 1) + name(text)))
    return struct.unpack("<II", wait_for(c, ASSIGNED))[1]


def player(c, text):
    pid = request(c, text)
    c.sendall(frame(CREATED, struct.pack("<I", pid) + name(text)))
    return pid


def ready(text="", path=None):
    path = path or ready_file
    with open(path + ".part", "w") as f:
        f.write(text)
    os.rename(path + ".part", path)


def newcomer_in():
    return os.path.exists(ready_file + ".joined")


def hold():
    """Keeps the attack up until the newcomer is in, or for a while."""
    end = time.monotonic() + 20
    while not newcomer_in() and time.monotonic() < end:
        time.sleep(0.05)


def closed(c):
    """Whether the host has closed `c` (what it sent is read and dropped)."""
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


def push(c, msg, total):
    """Sends msg up to total times; how many went before the host stopped taking them."""
    c.settimeout(2)
    pushed = 0
    try:
        for _ in range(total):
            c.sendall(msg)
            pushed += 1
    except OSError:
        pass
    return pushed


def push_together(one, tags, results, total):
    """Runs one(tag) for every tag at once (each appends what it pushed and
    its connection, or -1 and None), then, once the test has looked, reports
    what each pushed and whether all were held back, and closes them."""
    threads = [threading.Thread(target=one, args=(t,)) for t in tags]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    ready()
    hold()
    print("pushed=%s" % ",".join(str(p) for p, _ in results))
    print("stalled=%d" % all(0 <= p < total for p, _ in results))
    for _, c in results:
        if c:
            c.close()


def flood():
    """Two members send the largest messages as fast as TCP takes them,
    while the host's program does not read; each stops when a send has
    made no progress for a while (the host pushed back) or the host
    closed the connection. stalled=1 when neither could push it all."""
    total = 48
    results = []

    def one(tag):
        c, _ = join()
        me = player(c, tag)
        msg = frame(MESSAGE, struct.pack("<II", me, 0) + b"\x00" * ((1 << 20) - 8))
        results.append((push(c, msg, total), c))

    push_together(one, ("f1", "f2"), results, total)


def squat():
    """Connections that never greet but keep talking: heartbeats, unknown
    types, a greeting the host cannot confirm followed by heartbeats, and
    headers trickled a byte at a time. They open a few per round, every one
    talking each round. held= counts those still open after twice the
    time-out (and once the newcomer is in)."""
    conns = []
    end = give_up = time.monotonic() + 20
    while time.monotonic() < give_up and (time.monotonic() < end or not newcomer_in()):
        for _ in range(4):
            i = len(conns)
            if i == 40:
                break
            # More talkers than the host keeps unverified connections, then tricklers.
            kind = ["beat", "unknown", "hello"][i % 3] if i < 33 else "trickle"
            try:
                c = connect()
                if kind == "hello":
                    c.sendall(frame(HELLO, instance + struct.pack("<I", 3000 + i)))
            except OSError:
                continue
            if kind == "trickle":
                # A frame that never completes: its header claims 1000 bytes.
                data = [frame(HEARTBEAT, b"x" * 1000)[n:n + 1] for n in range(1000)]
            else:
                data = [frame(0x7E, b"later") if kind == "unknown" else frame(HEARTBEAT)]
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


def crowd():
    """Sixteen members send messages of 64 KiB as fast as TCP takes them
    while the host's program does not read; each stops once a send has made
    no progress for a while. Each within its own link's bound, together they
    would hold more than all links may. stalled=1 when none could push all
    it had."""
    total = 256
    results = []

    def one(tag):
        # Sixteen joins from one address at once: the host may close some
        # before their greeting arrives.
        for _ in range(5):
            try:
                c, _ = join()
                me = player(c, tag)
                break
            except (EOFError, OSError):
                time.sleep(0.2)
        else:
            results.append((-1, None))
            return
        msg = frame(MESSAGE, struct.pack("<II", me, 0) + b"\x01" * (65536 - 8))
        results.append((push(c, msg, total), c))

    push_together(one, ["c%d" % t for t in range(16)], results, total)


def reopen():
    """A stranger on eight addresses keeps eight connections open from each,
    none of which greets, and opens a new one whenever the host closes one.
    reopened= counts the connections the host closed."""
    owns = [host.rsplit(".", 1)[0] + ".%d" % (240 + a) for a in range(8)]
    conns = {}
    reopened = 0

    def open_one(own):
        try:
            c = connect(own)
            c.setblocking(False)
            conns[c] = own
        except OSError:
            pass

    for own in owns:
        for _ in range(8):
            open_one(own)
    ready()
    end = time.monotonic() + 20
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
    for c in conns:
        c.close()


def churn():
    """Join and leave again and again, sixteen at a time, for more cycles
    than there are machine numbers."""
    joins = 0
    refused = 0
    while joins < 4200 and not refused:
        batch = []
        for _ in range(16):
            c = connect()
            c.sendall(frame(JOIN, instance + struct.pack("<H", 9)))
            batch.append(c)
        for c in batch:
            try:
                wait_for(c, WELCOME)
                joins += 1
            except (EOFError, OSError):
                refused += 1
            c.close()
    ready()
    hold()
    print("joins=%d" % joins)
    print("refused=%d" % refused)


def hoard():
    """A member asks for many player ids and announces none, leaves, and
    comes back for more, three times; an observer member sees each leave.
    granted= gives the ids each round got, fresh= the distinct ids of all
    rounds."""
    observer, _ = join()
    asked = 200
    granted = []
    seen = set()
    for _ in range(3):
        observer.sendall(frame(HEARTBEAT))
        c, number = join()
        c.sendall(b"".join(frame(REQUEST, struct.pack("<I", t + 1) + name("x")) for t in range(asked)))
        ids = []
        for _ in range(asked):
            pid = struct.unpack("<II", wait_for(c, ASSIGNED))[1]
            if pid:
                ids.append(pid)
        granted.append(len(ids))
        seen.update(ids)
        c.close()
        while struct.unpack("<I", wait_for(observer, LEFT))[0] != number:
            pass
    ready()
    hold()
    print("asked=%d" % asked)
    print("granted=%s" % ",".join(str(g) for g in granted))
    print("fresh=%d" % len(seen))


def closed_soon(c, seconds):
    """Whether the host closes `c` within `seconds`, while `c` keeps the
    connection alive (what the host sends is read)."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if closed(c):
            return True
        try:
            c.sendall(frame(HEARTBEAT))
        except OSError:
            return True
        time.sleep(0.05)
    return False


def forge():
    """One member announces players with ids of a machine that does not
    exist; another asks for ids sixteen at a time and announces each, up to
    400. forged_closed=1 when the host closed the first; held= counts the
    players the second got."""
    forger, _ = join()
    forger.sendall(b"".join(frame(CREATED, struct.pack("<I", 7 << 20 | i) + name("f")) for i in range(1, 1001)))
    print("forged_closed=%d" % closed_soon(forger, timeout / 2))
    c, _ = join()
    held = 0
    while held < 400:
        c.sendall(b"".join(frame(REQUEST, struct.pack("<I", t) + name("x")) for t in range(16)))
        got = [struct.unpack("<II", wait_for(c, ASSIGNED))[1] for _ in range(16)]
        got = [pid for pid in got if pid]
        if not got:
            break
        c.sendall(b"".join(frame(CREATED, struct.pack("<I", pid) + name("x")) for pid in got))
        held += len(got)
    ready()
    hold()
    print("held=%d" % held)
    forger.close()
    c.close()


def recycle():
    """A member creates and destroys players as fast as it can, 300 times;
    after two time-outs it does so 20 times more. first= counts the ids the
    first round got, reused= the ids of the second round that the first had
    had."""
    c, _ = join()
    c.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    ask = frame(REQUEST, struct.pack("<I", 1) + name("r"))

    def cycles(n):
        got = []
        c.sendall(ask)
        for i in range(n):
            pid = struct.unpack("<II", wait_for(c, ASSIGNED))[1]
            # The next request goes with the end of this player.
            more = ask if i + 1 < n else b""
            if pid:
                c.sendall(frame(CREATED, struct.pack("<I", pid) + name("r")) + frame(DESTROYED, struct.pack("<I", pid)) +
                          more)
                got.append(pid)
            elif more:
                c.sendall(more)
        return got

    first = cycles(300)
    end = time.monotonic() + 2 * timeout
    while time.monotonic() < end:
        c.sendall(frame(HEARTBEAT))
        time.sleep(timeout / 8)
    second = cycles(20)
    ready()
    hold()
    print("first=%d" % len(first))
    print("reused=%d" % len(set(first) & set(second)))
    c.close()


def unreachable():
    """A listener that takes no connection, its queue held full: a connect to
    it waits in vain, as to a machine behind a firewall. The sockets that
    must stay open."""
    lst = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    lst.bind((src, 0))
    lst.listen(0)
    held = [lst]
    for _ in range(3):
        k = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        k.setblocking(False)
        try:
            k.connect(lst.getsockname())
        except BlockingIOError:
            pass
        held.append(k)
    return held


def preclaim(far=False):
    """A member tells the other members, ahead of time, that the ids the host
    will grant next are its own; a newcomer then joins and announces its
    player. With `far`, that member and one more cannot be reached: a
    newcomer's connects to them wait in vain. victims= counts the members
    told."""
    welcome = []
    held = unreachable() if far else []
    port = held[0].getsockname()[1] if far else 9
    c, number = join(welcome, listen_port=port)
    mine = player(c, "p")
    if far:
        held.append(join(listen_port=port)[0])
    count = struct.unpack("<I", welcome[0][8:12])[0]
    victims = []
    for i in range(count):
        machine, ip, port = struct.unpack("<IIH", welcome[0][12 + 10 * i:22 + 10 * i])
        v = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        v.bind((src, 0))
        v.settimeout(10)
        v.connect((socket.inet_ntoa(struct.pack(">I", ip)), port))
        v.sendall(frame(HELLO, instance + struct.pack("<I", number) + welcome_secrets(welcome[0])[1][i]))
        wait_for(v, HELLO_ACK)
        v.sendall(b"".join(frame(CREATED, struct.pack("<I", pid) + name("mine")) for pid in range(mine + 1, mine + 21)))
        victims.append(v)
    ready()
    end = time.monotonic() + 20
    members = [c] + victims + held[4:]
    while not newcomer_in() and time.monotonic() < end:
        for k in members:
            try:
                k.sendall(frame(HEARTBEAT))
            except OSError:
                pass
            closed(k)
        time.sleep(0.1)
    print("victims=%d" % len(victims))
    for k in members + held[:4]:
        k.close()


def churn_player(c, cycles):
    """Creates and destroys players on `c` until the host refuses one, at
    most `cycles` times; how many it made."""
    made = 0
    for _ in range(cycles):
        pid = request(c, "c")
        if not pid:
            break
        c.sendall(frame(CREATED, struct.pack("<I", pid) + name("c")) + frame(DESTROYED, struct.pack("<I", pid)))
        made += 1
    return made


def leftchurn():
    """Sixteen members create and destroy players until the host refuses
    them more, then all leave at once; an observer member waits until the
    host has told of every leave. made= gives what each churned, spans= how
    many whole time-outs each one's churning took."""
    # From an address of its own: the churners take all the machines one
    # address may have.
    observer, _ = join(own=host.rsplit(".", 1)[0] + ".239")
    members = [join() for _ in range(16)]
    made = [0] * len(members)

    spans = [0] * len(members)

    def one(i):
        start = time.monotonic()
        made[i] = churn_player(members[i][0], 200)
        spans[i] = int((time.monotonic() - start) / timeout)

    threads = [threading.Thread(target=one, args=(i,)) for i in range(len(members))]
    for t in threads:
        t.start()
    for t in threads:
        while t.is_alive():
            observer.sendall(frame(HEARTBEAT))
            t.join(0.2)
    numbers = {number for _, number in members}
    for c, _ in members:
        c.close()
    while numbers:
        numbers.discard(struct.unpack("<I", wait_for(observer, LEFT))[0])
    ready()
    hold()
    print("made=%s" % ",".join(str(m) for m in made))
    print("spans=%s" % ",".join(str(s) for s in spans))
    observer.close()


def as_successor(attack, await_refusal=False):
    """Joins as the first member, so that it is the host's successor, with a
    player and a listener that answers every greeting. Once the member of
    the test has greeted it and touched READY_FILE.member, it sends that
    member attack(number, its player, the id the host issued last),
    touches READY_FILE.sent and keeps answering greetings and beating until
    the newcomer is in (and, with await_refusal, until the member closes the
    connection or three time-outs pass). refused= tells whether the member
    closed it."""
    lst = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    lst.bind((src, 0))
    lst.listen(8)
    c, number = join(listen_port=lst.getsockname()[1])
    mine = player(c, "s")
    ready()

    def greeted():
        v, _ = lst.accept()
        v.settimeout(10)
        wait_for(v, HELLO)
        v.sendall(frame(HELLO_ACK, struct.pack("<II", number, 1) + struct.pack("<I", mine) + name("s")))
        return v

    lst.settimeout(20)
    victim = greeted()
    # The member has made its player by now; the host issued its id last.
    end = time.monotonic() + 20
    while not os.path.exists(ready_file + ".member") and time.monotonic() < end:
        time.sleep(0.01)
    last = struct.unpack("<I", wait_for(victim, CREATED)[:4])[0]
    victim.sendall(attack(number, mine, last))
    ready(path=ready_file + ".sent")
    lst.settimeout(0.05)
    others = []
    end = time.monotonic() + 20
    refused_by = time.monotonic() + 3 * timeout
    refused = False
    while time.monotonic() < end and not (newcomer_in() and (refused or not await_refusal or
                                                             time.monotonic() > refused_by)):
        try:
            others.append(greeted())
        except (OSError, EOFError):
            pass
        refused = refused or closed(victim)
        for k in [c] + others + ([] if refused else [victim]):
            try:
                k.sendall(frame(HEARTBEAT))
            except OSError:
                pass
            if k is not victim:
                closed(k)
    print("refused=%d" % refused)
    for k in [c, victim, lst] + others:
        k.close()


def falseleave():
    """Tells the member that the host, alive and well, has left."""
    as_successor(lambda number, mine, last: frame(LEFT, struct.pack("<I", 1)), await_refusal=True)


def grantsquat():
    """Grants itself, in the host's name, the sixteen ids the host issues
    next, and announces them."""
    def frames(number, mine, last):
        ids = range(last + 1, last + 17)
        return b"".join(frame(GRANTED, struct.pack("<II", pid, number)) for pid in ids) + \
            b"".join(frame(CREATED, struct.pack("<I", pid) + name("s")) for pid in ids)
    as_successor(frames, await_refusal=True)


def grantflood():
    """Grants 300,000 ids in the host's name to machines that may never
    come, then sends a message from its player that marks the end."""
    # Made before joining: a member silent while it builds them would be dropped.
    grants = b"".join(frame(GRANTED, struct.pack("<II", 5 << 20 | i, 2 + i % 4000)) for i in range(1, 300001))
    as_successor(lambda number, mine, last: grants + frame(MESSAGE, struct.pack("<II", mine, 0) + b"end"))


def silent():
    """A member with one player whose program hangs: its connection stays
    open, but it neither reads nor sends. The ready file holds the player's
    id."""
    c, _ = join()
    me = player(c, "quiet")
    ready(str(me))
    hold()
    c.close()


def nofollow(lingers=False, false_follow=False):
    """A member with a player that stays linked with everyone: it greets the
    members its Welcome lists and tells them of its player, answers every
    greeting, reads all that comes and beats four times per time-out on
    every link; but when the host goes it follows no one. dropped=1 when a
    machine told it that it left the session. With `lingers` (attack
    lingers), once READY_FILE.break appears it sends the host alone a
    message from a player id nobody may own, and plays on with the others
    as before once the host has dropped it. With `false_follow` (attack
    falsefollow), once READY_FILE.break appears it tells the first member
    its Welcome lists, falsely, that it follows that member as host."""
    lst = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    lst.bind((src, 0))
    lst.listen(8)
    lst.setblocking(False)
    welcome = []
    c, number = join(welcome, listen_port=lst.getsockname()[1])
    mine = player(c, "nf")
    announce = frame(CREATED, struct.pack("<I", mine) + name("nf"))
    links = [Frames(c)]
    count = struct.unpack("<I", welcome[0][8:12])[0]
    members = []
    for i in range(count):
        member, ip, listen_port = struct.unpack("<IIH", welcome[0][12 + 10 * i:22 + 10 * i])
        members.append(member)
        v = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        v.bind((src, 0))
        v.settimeout(10)
        v.connect((socket.inet_ntoa(struct.pack(">I", ip)), listen_port))
        v.sendall(frame(HELLO, instance + struct.pack("<I", number) + welcome_secrets(welcome[0])[1][i]))
        wait_for(v, HELLO_ACK)
        v.sendall(announce)
        links.append(Frames(v))
    ready(str(mine))
    dropped = False
    end = time.monotonic() + 60
    breaks = lingers or false_follow
    next_beat = 0
    while not newcomer_in() and time.monotonic() < end:
        if breaks and os.path.exists(ready_file + ".break"):
            if lingers:
                links[0].send(frame(MESSAGE, struct.pack("<II", 0xFFFFFFFF, 0) + b"x"))
            else:
                links[1].send(frame(FOLLOW, struct.pack("<I", members[0])))
            breaks = False
        try:
            g, _ = lst.accept()
            links.append(Frames(g))
        except BlockingIOError:
            pass
        select.select([f.c for f in links if f.open], [], [], 0.02)
        for f in links:
            for kind, payload in f.take() if f.open else []:
                if kind == HELLO:
                    f.send(frame(HELLO_ACK, struct.pack("<II", number, 1) + struct.pack("<I", mine) + name("nf")))
                if kind == LEFT and struct.unpack("<I", payload[:4])[0] == number:
                    dropped = True
        if time.monotonic() > next_beat:
            for f in links:
                if f.open:
                    f.send(frame(HEARTBEAT))
            next_beat = time.monotonic() + timeout / 4
    print("dropped=%d" % dropped)
    for f in links:
        f.c.close()


def claims():
    """A stranger on eight addresses opens four connections from each to a
    member (machine 2) and greets it on each with a secret it cannot know, in
    the name of the host or of a machine that may join; whenever the member
    closes one, it opens another in its place. claimed= counts the greetings
    sent."""
    member = (sys.argv[6], int(sys.argv[7]))
    owns = [host.rsplit(".", 1)[0] + ".%d" % (241 + a) for a in range(8)]
    conns = {}
    sent = 0

    def open_one(own):
        nonlocal sent
        try:
            g = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            g.bind((own, 0))
            g.settimeout(10)
            g.connect(member)
            claimed = [1, 3, 4, 5, 6, 7, 8, 9][sent % 8]
            g.sendall(frame(HELLO, instance + struct.pack("<I", claimed) + os.urandom(16)))
            g.setblocking(False)
            conns[g] = own
            sent += 1
        except OSError:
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
    print("claimed=%d" % sent)
    for g in conns:
        g.close()


def miscount():
    """Joins after the member of the test and greets it, then counts wrong:
    a Relink that claims frames the member never sent, an honest one, and a
    heartbeat whose count wraps to before the first frame. Prints whether
    the member closed each connection that lied and answered the honest one."""
    welcome = []
    c, me = join(welcome)
    w = welcome[0]
    host_number = struct.unpack("<I", w[4:8])[0]
    listed = [struct.unpack("<IIH", w[12 + 10 * i:22 + 10 * i]) for i in range(struct.unpack("<I", w[8:12])[0])]
    _, secrets = welcome_secrets(w)
    member, ip, member_port = next(m for m in listed if m[0] != host_number)
    secret = secrets[[m[0] for m in listed].index(member)]
    member_ip = socket.inet_ntoa(struct.pack(">I", ip))
    beating = [True]

    def beat():
        # Older machines' empty heartbeats, so that the host keeps this one.
        while beating[0]:
            try:
                c.sendall(frame(HEARTBEAT))
            except OSError:
                return
            time.sleep(timeout / 8)
    threading.Thread(target=beat, daemon=True).start()

    def dial(kind, count=None):
        k = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        k.bind((src, 0))
        k.settimeout(10)
        k.connect((member_ip, member_port))
        tail = b"" if count is None else struct.pack("<I", count)
        k.sendall(frame(kind, instance + struct.pack("<I", me) + secret + tail))
        return k

    def answer(k):
        """The frame that answers a greeting, or None when the member closes."""
        try:
            return read_frame(k)
        except (OSError, EOFError):
            return None

    v = dial(HELLO)
    print("hello=%d" % ((answer(v) or (0,))[0] == HELLO_ACK))
    # Gone without Bye: the member keeps this machine and waits for a Relink.
    v.close()
    future = dial(RELINK, 5)
    print("future_closed=%d" % (answer(future) is None))
    honest = dial(RELINK, 0)
    got = answer(honest)
    print("relinked=%d" % (got is not None and got[0] == RELINK_ACK and got[1] == struct.pack("<II", member, 0)))
    honest.sendall(frame(HEARTBEAT, struct.pack("<I", 0xFFFFFFFF)))
    honest.settimeout(3 * timeout)
    wrapped = False
    try:
        while True:
            read_frame(honest)
    except socket.timeout:
        pass
    except (OSError, EOFError):
        wrapped = True
    print("wrapped_closed=%d" % wrapped)
    beating[0] = False
    for k in (c, future, honest):
        k.close()


def mute():
    """Joins with a player and keeps its link to the host alive, reading all
    that comes and beating four times per time-out, with a listener that
    takes every connection but never answers on it; it greets no member and
    answers no greeting or Relink. The ready file holds its player's id.
    number= is the machine number it got; dropped=1 when the host told it
    that it left the session; dialed= counts the connections its listener
    took."""
    lst = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    lst.bind((src, 0))
    lst.listen(8)
    lst.setblocking(False)
    c, number = join(listen_port=lst.getsockname()[1])
    me = player(c, "mute")
    link = Frames(c)
    taken = []
    ready(str(me))
    dropped = False
    end = time.monotonic() + 60
    next_beat = 0
    while not newcomer_in() and time.monotonic() < end:
        try:
            taken.append(lst.accept()[0])
        except BlockingIOError:
            pass
        select.select([link.c] if link.open else [], [], [], 0.02)
        for kind, payload in link.take() if link.open else []:
            if kind == LEFT and struct.unpack("<I", payload[:4])[0] == number:
                dropped = True
        # What dialers send is never read: they hear nothing back.
        if link.open and time.monotonic() > next_beat:
            link.send(frame(HEARTBEAT))
            next_beat = time.monotonic() + timeout / 4
    print("number=%d" % number)
    print("dropped=%d" % dropped)
    print("dialed=%d" % len(taken))
    for k in [c, lst] + taken:
        k.close()


instance, tcp_port = find_host(src, host, port)
{"flood": flood, "crowd": crowd, "squat": squat, "reopen": reopen, "churn": churn, "hoard": hoard,
 "forge": forge, "recycle": recycle, "preclaim": preclaim, "preclaimfar": lambda: preclaim(far=True),
 "leftchurn": leftchurn, "falseleave": falseleave, "nofollow": nofollow, "claims": claims,
 "grantsquat": grantsquat, "grantflood": grantflood, "silent": silent, "miscount": miscount,
 "mute": mute, "lingers": lambda: nofollow(lingers=True),
 "falsefollow": lambda: nofollow(false_follow=True)}[attack]()
