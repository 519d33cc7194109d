"""A crowd of members that each send the host one frame of the largest size
among their heartbeats, as a crowd of real machines whose programs each
sent one large message would. The frame's type is one the host does not know
(it skips it): only what the host's buffers hold is at stake. Once every
frame is sent it touches READY_FILE, and keeps beating and reading until
READY_FILE.done appears (or a minute passes); then it prints closed=, the
members whose connection the host closed.
Usage: session_large_frames.py HOST_ADDRESS SEARCH_PORT MEMBERS READY_FILE TIMEOUT_MS"""
import collections
import os
import resource
import select
import socket
import struct
import sys
import time

from session_frames import (CHALLENGE, JOIN, WELCOME, Keys, find_host, frame, heartbeat_member,
                            last_entry_position)

host, port, members, ready_file = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
beat_every = int(sys.argv[5]) / 4000.0
prefix = host.rsplit(".", 1)[0]
src = prefix + ".240"
# A host takes a limited number of machines from one address: the crowd
# comes from many, as a crowd of real machines would.
PER_ADDRESS = 10
LATER = 0x7E
keys = Keys()

soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
if soft < members + 64:
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, members + 64), hard))

large = frame(LATER, b"\x5a" * (1 << 20))
instance, tcp_port = find_host(src, host, port)
poller = select.epoll()
out = {}      # socket -> the heartbeats it has still to send, in parts
by_fd = {}
position = {}  # socket -> the position of the last Entry it read, which its heartbeats acknowledge
# The large frames: those being sent, by socket (what is left of each), and
# the sockets whose frame is still to begin. A member's frame goes out as fast
# as its machine can send it: a crowd of real machines sends in parallel, so
# this one process sends to only so many at a time, at full speed, rather than
# a little to each.
ACTIVE = 96
sending = {}
to_begin = collections.deque()
closed = set()
last_beat = time.monotonic()


def watch(c):
    if c not in closed:
        poller.modify(c.fileno(), select.EPOLLIN | (select.EPOLLOUT if out[c] and c not in sending else 0))


def queue(c, data):
    # Beats wait while a large frame goes out; a few are enough.
    if c in closed or len(out[c]) >= 2:
        return
    out[c].append(memoryview(data))
    watch(c)


def close(c):
    if c not in closed:
        closed.add(c)
        poller.unregister(c.fileno())
        out[c].clear()
        sending.pop(c, None)


def pump():
    """Sends the large frames being sent as far as their sockets take them,
    and begins the next ones."""
    for c in list(sending):
        try:
            while sending[c]:
                n = c.send(sending[c])
                sending[c] = sending[c][n:]
        except BlockingIOError:
            continue
        except OSError:
            close(c)
            continue
        del sending[c]
        watch(c)
    while len(sending) < ACTIVE and to_begin:
        c = to_begin.popleft()
        if c in closed:
            continue
        if out[c]:
            # Its beat goes first, whole.
            to_begin.append(c)
            break
        sending[c] = memoryview(large)
        watch(c)


def turn(wait):
    """Beats when it is time, sends what each socket takes and reads (and
    drops) what the host sent."""
    global last_beat
    if time.monotonic() - last_beat >= beat_every:
        last_beat = time.monotonic()
        for c in list(out):
            queue(c, heartbeat_member(position[c]))
    for fd, ev in poller.poll(wait):
        c = by_fd[fd]
        if ev & (select.EPOLLIN | select.EPOLLHUP | select.EPOLLERR):
            try:
                part = c.recv(1 << 16)
                if not part:
                    close(c)
                    continue
                position[c] = max(position[c], last_entry_position(part))
            except BlockingIOError:
                pass
            except OSError:
                close(c)
                continue
        if ev & select.EPOLLOUT and out[c] and c not in sending:
            try:
                n = c.send(out[c][0])
                if n < len(out[c][0]):
                    out[c][0] = out[c][0][n:]
                else:
                    out[c].popleft()
                watch(c)
            except BlockingIOError:
                pass
            except OSError:
                close(c)


def welcomed(c, got):
    """Whether the host's first frame on `c` after its Challenge (read into
    `got` so far) is a Welcome that has come whole; a refusal or a close ends
    the crowd."""
    try:
        part = c.recv(1 << 16)
    except BlockingIOError:
        return False
    if not part:
        raise SystemExit("the host closed a joining member")
    got += part
    while len(got) >= 12 and len(got) >= 12 + struct.unpack_from("<I", got, 8)[0]:
        kind, length = got[5], struct.unpack_from("<I", got, 8)[0]
        if kind == WELCOME:
            position[c] = max(struct.unpack_from("<Q", got, 20)[0], last_entry_position(got))
            return True
        if kind != CHALLENGE:
            raise SystemExit("the host refused a member")
        del got[:12 + length]
    return False


# A few at a time, each from another address, so that none waits long as a
# stranger, and the crowd is in soon however busy the machine; the earlier
# ones keep beating.
addresses = (members + PER_ADDRESS - 1) // PER_ADDRESS
joining = {}  # socket -> what the host sent it so far
started = 0
end = time.monotonic() + 600
while (started < members or joining) and time.monotonic() < end:
    while len(joining) < 4 and started < members:
        c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        # A real crowd's frames wait in a crowd of kernels; here one kernel holds
        # them all, and 2 GB in its send buffers would put its TCP memory under
        # pressure, where no socket of any process can send. So what a member
        # has still to send waits here, and its kernel holds little.
        c.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 32768)
        c.bind(("%s.%d" % (prefix, 20 + started % addresses), 0))
        c.settimeout(30)
        c.connect((host, tcp_port))
        # Nothing listens at port 9 on these addresses: nobody can follow it.
        c.sendall(frame(JOIN, instance + struct.pack("<H", 9) + keys.public))
        c.setblocking(False)
        joining[c] = bytearray()
        started += 1
    arrived = select.poll()
    for c in joining:
        arrived.register(c, select.POLLIN)
    for fd, _ in arrived.poll(2):
        c = next(j for j in joining if j.fileno() == fd)
        if welcomed(c, joining[c]):
            del joining[c]
            out[c] = collections.deque()
            by_fd[c.fileno()] = c
            poller.register(c.fileno(), select.EPOLLIN)
    turn(0)
if started < members or joining:
    raise SystemExit("the crowd did not get in")

to_begin.extend(out)
end = time.monotonic() + 600
while (sending or to_begin) and time.monotonic() < end:
    pump()
    turn(0.001 if sending else 0.05)
with open(ready_file + ".part", "w") as f:
    f.write("sent")
os.rename(ready_file + ".part", ready_file)
end = time.monotonic() + 60
while not os.path.exists(ready_file + ".done") and time.monotonic() < end:
    turn(0.05)
print("closed=%d" % len(closed))
