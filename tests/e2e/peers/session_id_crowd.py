"""A crowd of machines from many addresses (within what the host takes from
one address) that all ask the host for player ids at once: each keeps 16
requests in flight, announces what it was granted and asks again, until the
host grants it no more (or for ROUNDS batches). Every grant goes to every member, so each costs the
host work for the whole crowd. Once every machine has joined (a few at a
time) and sent its first requests it touches READY_FILE; it prints granted=, the ids the crowd
got, and closed=, the machines whose connection the host closed, once every
machine has stopped asking (or two minutes pass) and READY_FILE.done appears.
Usage: session_id_crowd.py HOST_ADDRESS SEARCH_PORT MACHINES ADDRESSES READY_FILE TIMEOUT_MS [ROUNDS]"""
import collections
import os
import re
import resource
import select
import socket
import struct
import sys
import time

from session_frames import (CHALLENGE, ENTRY, JOIN, PLAYER_ASSIGNED, PLAYER_CREATED, WELCOME, Keys, find_host, frame,
                            heartbeat_member, last_entry_position, player_created, player_request, submit)

host, port, count, addresses, ready_file = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
beat_every = int(sys.argv[6]) / 4000.0
rounds = int(sys.argv[7]) if len(sys.argv) > 7 else 1 << 30
prefix = host.rsplit(".", 1)[0]
keys = Keys()
BATCH = 16
# Only the host's answers matter here: they are found among its grants by
# their header, which no grant's bytes hold: a bare PlayerAssigned, or an
# Entry of its size whose item is one (a PlayerGranted is as long, but of
# another type).
ANSWERS = re.compile(re.escape(b"KVSN" + struct.pack("<BBHI", 1, PLAYER_ASSIGNED, 0, 8)) + b"|" +
                     re.escape(b"KVSN" + struct.pack("<BBHI", 1, ENTRY, 0, 25)) + b".{16}" +
                     re.escape(bytes([PLAYER_ASSIGNED])), re.S)

soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


class Machine:
    def __init__(self, sock):
        self.sock = sock
        self.data = bytearray()
        self.at = 0
        self.out = collections.deque()
        self.asked = 0       # requests without an answer yet
        self.got = []        # ids granted in the current batch
        self.asking = False
        self.open = True
        self.joined = False  # the host's Welcome has come
        self.rounds = 0      # batches asked
        self.position = 0    # of the last Entry read, which its heartbeats acknowledge
        self.count = 0       # of its submissions


poller = select.epoll()
machines = {}
granted = 0
last_beat = time.monotonic()


def watch(m):
    if m.open:
        poller.modify(m.sock.fileno(), select.EPOLLIN | (select.EPOLLOUT if m.out else 0))


def close(m):
    if m.open:
        m.open = False
        m.asking = False
        poller.unregister(m.sock.fileno())
        m.out.clear()


def send(m, data):
    if m.open:
        m.out.append(memoryview(data))
        watch(m)


def ask(m):
    m.rounds += 1
    m.asked = BATCH
    m.got = []
    m.asking = True
    send(m, b"".join(player_request(t, "c") for t in range(BATCH)))


def welcomed(m):
    """Whether the host's first frame on `m` after its Challenge, while it
    has not joined yet, is a Welcome; a refusal closes it."""
    while len(m.data) >= 12:
        length = struct.unpack_from("<I", m.data, 8)[0]
        if len(m.data) < 12 + length:
            return False
        kind = m.data[5]
        if kind == WELCOME:
            m.position = struct.unpack_from("<Q", m.data, 20)[0]
        del m.data[:12 + length]
        if kind == WELCOME:
            m.joined = True
            return True
        if kind != CHALLENGE:
            close(m)
            return False
    return False


def answers(m):
    """Takes the answers that have come on `m`; once a batch is answered it
    announces the ids and asks again, or stops when none was granted."""
    global granted
    while True:
        found = ANSWERS.search(m.data, m.at)
        i = found.start() if found else len(m.data)
        bare = found and m.data[i + 5] == PLAYER_ASSIGNED
        size, at = (20, 16) if bare else (37, 33)
        if not found or len(m.data) < i + size:
            m.at = max(m.at, len(m.data) - 36) if not found else i
            break
        m.at = i + size
        pid = struct.unpack_from("<I", m.data, i + at)[0]
        if not m.asking:
            continue
        if pid:
            m.got.append(pid)
            granted += 1
        m.asked -= 1
        if m.asked == 0:
            if m.got:
                announce = b""
                for p in m.got:
                    m.count += 1
                    announce += submit(m.count, PLAYER_CREATED, player_created(p, "c"))
                send(m, announce)
                if m.rounds < rounds:
                    ask(m)
                else:
                    m.asking = False
            else:
                m.asking = False
    if m.at > 1 << 16:
        del m.data[:m.at]
        m.at = 0


def turn(wait):
    global last_beat
    if time.monotonic() - last_beat >= beat_every:
        last_beat = time.monotonic()
        for m in machines.values():
            if m.joined:
                send(m, heartbeat_member(m.position))
    for fd, ev in poller.poll(wait):
        m = machines[fd]
        if ev & (select.EPOLLIN | select.EPOLLHUP | select.EPOLLERR):
            for _ in range(16):
                try:
                    part = m.sock.recv(1 << 16)
                except BlockingIOError:
                    break
                except OSError:
                    part = b""
                if not part:
                    close(m)
                    break
                m.data += part
            if m.joined or welcomed(m):
                m.position = max(m.position, last_entry_position(m.data))
                answers(m)
        if ev & select.EPOLLOUT and m.out and m.open:
            try:
                n = m.sock.send(m.out[0])
                if n < len(m.out[0]):
                    m.out[0] = m.out[0][n:]
                else:
                    m.out.popleft()
                watch(m)
            except BlockingIOError:
                pass
            except OSError:
                close(m)


instance, tcp_port = find_host(prefix + ".240", host, port)
# A few joins at a time, each from another address, as machines of a crowd
# come in; those already in keep beating while the host welcomes the rest.
started = 0
end = time.monotonic() + 600
while time.monotonic() < end:
    waiting = sum(m.open and not m.joined for m in machines.values())
    while waiting < 8 and started < count:
        c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        c.bind(("%s.%d" % (prefix, 20 + started % addresses), 0))
        c.settimeout(60)
        c.connect((host, tcp_port))
        # Nothing listens at port 9 on these addresses: nobody can follow it.
        c.sendall(frame(JOIN, instance + struct.pack("<H", 9) + keys.public))
        c.setblocking(False)
        c.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        machines[c.fileno()] = Machine(c)
        poller.register(c.fileno(), select.EPOLLIN)
        started += 1
        waiting += 1
    if started == count and not waiting:
        break
    turn(0.01)
machines = {fd: m for fd, m in machines.items() if m.joined}

# All at once: the host finds the whole crowd's requests in one turn.
for m in machines.values():
    ask(m)
with open(ready_file + ".part", "w") as f:
    f.write("asking")
os.rename(ready_file + ".part", ready_file)
end = time.monotonic() + 120
while any(m.asking for m in machines.values()) and time.monotonic() < end:
    turn(0.05)
end = time.monotonic() + 120
while not os.path.exists(ready_file + ".done") and time.monotonic() < end:
    turn(0.05)
print("joined=%d" % len(machines))
print("granted=%d" % granted)
print("closed=%d" % sum(not m.open for m in machines.values()))
