"""Machines from many addresses that each join and begin a frame of the
largest size that they never finish, of a type the host skips once whole.
MODE trickle: each sends the header and then one byte a second, for as long
as the host keeps it; they join one at a time, stopping at the first join
that fails, and it touches READY_FILE once the last has begun its frame.
MODE almost: each sends all of its frame but the last byte, as fast as the
host takes it, and joins again whenever the host drops it; it touches
READY_FILE once every machine has joined and begun, and goes on until
READY_FILE.done appears.
Either ends once every machine is closed (trickle) or LIMIT_S seconds pass,
and prints joined=, the joins that got in, closed=, the connections the host
closed, and rejoined=, the joins after a drop.
Usage: session_stalled_frames.py HOST_ADDRESS SEARCH_PORT MACHINES ADDRESSES READY_FILE TIMEOUT_MS LIMIT_S [MODE]"""
import os
import resource
import select
import socket
import struct
import sys
import time

from session_frames import JOIN, WELCOME, CHALLENGE, Keys, find_host, frame, wait_for

host, port, count, addresses, ready_file = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
timeout = int(sys.argv[6]) / 1000.0
limit = float(sys.argv[7])
mode = sys.argv[8] if len(sys.argv) > 8 else "trickle"
prefix = host.rsplit(".", 1)[0]
LATER = 0x7E
keys = Keys()
# A frame of the largest size, of a type the host skips once whole.
HEAD = b"KVSN" + struct.pack("<BBHI", 1, LATER, 0, 1 << 20)
ALMOST = HEAD + b"\x5a" * ((1 << 20) - 1)

soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


def ready():
    with open(ready_file + ".part", "w") as f:
        f.write("stalling")
    os.rename(ready_file + ".part", ready_file)


def dial(n):
    """A connection from the n-th machine's address that has sent its Join.
    Nothing listens at port 9 on these addresses: nobody can follow it."""
    c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    c.bind(("%s.%d" % (prefix, 20 + n % addresses), 0))
    c.settimeout(2 * timeout)
    c.connect((host, tcp_port))
    c.sendall(frame(JOIN, instance + struct.pack("<H", 9) + keys.public))
    return c


def trickled():
    open_links = []
    closed = 0
    last_byte = time.monotonic()

    def trickle():
        """Drops what the host sent, notes closed connections and, once a
        second, sends each open one the next byte of its frame."""
        nonlocal closed, last_byte
        for c in list(open_links):
            try:
                while c.recv(1 << 16):
                    pass
                # An empty read: the host closed it.
                open_links.remove(c)
                closed += 1
                continue
            except BlockingIOError:
                pass
            except OSError:
                open_links.remove(c)
                closed += 1
                continue
        if time.monotonic() - last_byte >= 1:
            last_byte = time.monotonic()
            for c in open_links:
                try:
                    c.send(b"\x5a")
                except OSError:
                    pass

    joined = 0
    for n in range(count):
        c = None
        try:
            c = dial(n)
            # The others keep trickling while this one waits for its welcome.
            waiting = select.poll()
            waiting.register(c, select.POLLIN)
            end = time.monotonic() + 2 * timeout
            while not waiting.poll(20) and time.monotonic() < end:
                trickle()
            wait_for(c, WELCOME)
        except (OSError, EOFError):
            if c:
                c.close()
            break
        joined += 1
        c.setblocking(False)
        c.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        c.send(HEAD + b"\x5a")
        open_links.append(c)
        trickle()

    ready()
    end = time.monotonic() + limit
    while open_links and time.monotonic() < end:
        trickle()
        time.sleep(0.05)
    return joined, closed, 0


class Staller:
    """One machine of the almost-whole frames: joining, then sending, then
    holding its last byte until the host drops it."""

    def __init__(self, n):
        self.n = n
        self.c = None
        self.got = bytearray()
        self.left = None  # what of its frame is still to send, once joined
        self.joins = 0


def almost():
    poller = select.epoll()
    by_fd = {}
    joined = closed = rejoined = 0
    machines = [Staller(n) for n in range(count)]
    to_join = list(machines)
    started_all = False

    def start(m):
        try:
            m.c = dial(m.n)
        except OSError:
            m.c = None
            to_join.append(m)
            return
        m.c.setblocking(False)
        m.got = bytearray()
        m.left = None
        by_fd[m.c.fileno()] = m
        poller.register(m.c.fileno(), select.EPOLLIN)

    def drop(m):
        nonlocal closed
        poller.unregister(m.c.fileno())
        del by_fd[m.c.fileno()]
        m.c.close()
        m.c = None
        closed += 1
        to_join.append(m)

    end = time.monotonic() + limit
    while time.monotonic() < end and not (started_all and os.path.exists(ready_file + ".done")):
        # A few joins at a time, each from another address, as the host keeps
        # only so many connections that have not joined.
        joining = sum(1 for m in by_fd.values() if m.left is None)
        while to_join and joining < 4:
            m = to_join.pop(0)
            rejoined += m.joins > 0
            start(m)
            joining += 1
        for fd, ev in poller.poll(0.02):
            m = by_fd.get(fd)
            if m is None:
                continue
            if ev & (select.EPOLLIN | select.EPOLLHUP | select.EPOLLERR):
                try:
                    part = m.c.recv(1 << 16)
                except BlockingIOError:
                    part = None
                except OSError:
                    part = b""
                if part == b"":
                    drop(m)
                    continue
                if part and m.left is None:
                    m.got += part
                    while len(m.got) >= 12 and len(m.got) >= 12 + struct.unpack_from("<I", m.got, 8)[0]:
                        kind, length = m.got[5], struct.unpack_from("<I", m.got, 8)[0]
                        del m.got[:12 + length]
                        if kind == WELCOME:
                            joined += 1
                            m.joins += 1
                            m.left = memoryview(ALMOST)
                            poller.modify(fd, select.EPOLLIN | select.EPOLLOUT)
                            break
                        if kind != CHALLENGE:
                            break
            if ev & select.EPOLLOUT and m.c is not None and m.left:
                try:
                    m.left = m.left[m.c.send(m.left):]
                except BlockingIOError:
                    pass
                except OSError:
                    drop(m)
                    continue
                if not m.left:
                    poller.modify(fd, select.EPOLLIN)
        if not started_all and all(m.c is not None and m.left is not None for m in machines):
            started_all = True
            ready()
    return joined, closed, rejoined


instance, tcp_port = find_host(prefix + ".240", host, port)
joined, closed, rejoined = trickled() if mode == "trickle" else almost()
print("joined=%d" % joined)
print("closed=%d" % closed)
print("rejoined=%d" % rejoined)
