"""A crowd of members that each send the host one frame of the largest size
and then only heartbeats, as a crowd of real machines whose programs each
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

from session_frames import find_host, frame, wait_for

host, port, members, ready_file = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
beat_every = int(sys.argv[5]) / 4000.0
prefix = host.rsplit(".", 1)[0]
src = prefix + ".240"
# A host takes a limited number of machines from one address: the crowd
# comes from many, as a crowd of real machines would.
PER_ADDRESS = 10
JOIN, WELCOME, HEARTBEAT, LATER = 1, 2, 12, 0x7E

soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
if soft < members + 64:
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, members + 64), hard))

instance, tcp_port = find_host(src, host, port)
poller = select.epoll()
out = {}      # socket -> what it has still to send, in parts
by_fd = {}
closed = set()
last_beat = time.monotonic()


def watch(c):
    poller.modify(c.fileno(), select.EPOLLIN | (select.EPOLLOUT if out[c] else 0))


def queue(c, data):
    if c in closed:
        return
    out[c].append(memoryview(data))
    watch(c)


def close(c):
    if c not in closed:
        closed.add(c)
        poller.unregister(c.fileno())
        out[c].clear()


def turn(wait):
    """Beats when it is time, sends what each socket takes and reads (and
    drops) what the host sent."""
    global last_beat
    if time.monotonic() - last_beat >= beat_every:
        last_beat = time.monotonic()
        for c in list(out):
            queue(c, frame(HEARTBEAT))
    for fd, ev in poller.poll(wait):
        c = by_fd[fd]
        if ev & (select.EPOLLIN | select.EPOLLHUP | select.EPOLLERR):
            try:
                if not c.recv(1 << 16):
                    close(c)
                    continue
            except BlockingIOError:
                pass
            except OSError:
                close(c)
                continue
        if ev & select.EPOLLOUT and out[c]:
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


# One at a time, so that none waits long as a stranger; the earlier ones keep beating.
for n in range(members):
    c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    # A real crowd's frames wait in a crowd of kernels; here one kernel holds
    # them all, and 2 GB in its send buffers would put its TCP memory under
    # pressure, where no socket of any process can send. So what a member
    # has still to send waits here, and its kernel holds little.
    c.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 32768)
    c.bind(("%s.%d" % (prefix, 20 + n // PER_ADDRESS), 0))
    c.settimeout(30)
    c.connect((host, tcp_port))
    c.sendall(frame(JOIN, instance + struct.pack("<H", 9)))
    # The others keep beating while the host, busy with a crowd, is slow to welcome.
    welcome = select.poll()
    welcome.register(c, select.POLLIN)
    while not welcome.poll(0):
        turn(0.002)
    wait_for(c, WELCOME)
    c.setblocking(False)
    out[c] = collections.deque()
    by_fd[c.fileno()] = c
    poller.register(c.fileno(), select.EPOLLIN)
    turn(0)

large = frame(LATER, b"\x5a" * (1 << 20))
for c in out:
    queue(c, large)
end = time.monotonic() + 120
while any(len(parts) and len(parts[0]) > 12 for parts in out.values()) and time.monotonic() < end:
    turn(0.05)
with open(ready_file + ".part", "w") as f:
    f.write("sent")
os.rename(ready_file + ".part", ready_file)
end = time.monotonic() + 60
while not os.path.exists(ready_file + ".done") and time.monotonic() < end:
    turn(0.05)
print("closed=%d" % len(closed))
