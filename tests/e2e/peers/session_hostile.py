"""A hostile machine that tries to take a session host down within the rules
of the frame format: it floods, squats on connections, churns machine
numbers or hoards player ids. It touches READY_FILE once its attack is in
place (or done) and keeps it up until READY_FILE.joined appears (a newcomer
got in) or 20 seconds pass, then prints what it saw as name=value lines.
Usage: session_hostile.py HOST_ADDRESS SEARCH_PORT ATTACK READY_FILE TIMEOUT_MS
ATTACK: flood, squat, churn or hoard."""
import os
import socket
import struct
import sys
import threading
import time

from session_frames import find_host, frame, name, wait_for

host, port, attack, ready_file = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
timeout = int(sys.argv[5]) / 1000.0
src = host.rsplit(".", 1)[0] + ".240"

JOIN, WELCOME, HELLO, REQUEST, ASSIGNED, CREATED, MESSAGE, HEARTBEAT, LEFT = 1, 2, 3, 7, 8, 9, 11, 12, 6


def connect():
    c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    c.bind((src, 0))
    c.settimeout(30)
    c.connect((host, tcp_port))
    return c


def join():
    """A connection admitted as a member, and its machine number."""
    c = connect()
    c.sendall(frame(JOIN, instance + struct.pack("<H", 9)))
    return c, struct.unpack("<I", wait_for(c, WELCOME)[:4])[0]


def player(c, text):
    c.sendall(frame(REQUEST, struct.pack("<I", 1) + name(text)))
    pid = struct.unpack("<II", wait_for(c, ASSIGNED))[1]
    c.sendall(frame(CREATED, struct.pack("<I", pid) + name(text)))
    return pid


def ready():
    open(ready_file, "w").close()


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
        c.settimeout(2)
        pushed = 0
        try:
            for _ in range(total):
                c.sendall(msg)
                pushed += 1
        except OSError:
            pass
        results.append((pushed, c))

    threads = [threading.Thread(target=one, args=(t,)) for t in ("f1", "f2")]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    ready()
    hold()
    print("pushed=%s" % ",".join(str(p) for p, _ in results))
    print("stalled=%d" % all(p < total for p, _ in results))
    for _, c in results:
        c.close()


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


instance, tcp_port = find_host(src, host, port)
{"flood": flood, "squat": squat, "churn": churn, "hoard": hoard}[attack]()
