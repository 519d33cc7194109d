"""A stranger with many addresses who tries to fill a session: from each
address in turn it joins machines until the host refuses one (MODE machines,
at most 24 an address), or joins machines and takes player ids on them
until the host grants that address no more (MODE players, at most 1100 an
address). It keeps every machine alive, touches READY_FILE once it is done
and holds on until READY_FILE.joined appears (a newcomer got in) or 60
seconds pass, then prints what each address held: machines=N,N,... and
players=N,N,...
Usage: session_address_crowd.py HOST_ADDRESS SEARCH_PORT READY_FILE TIMEOUT_MS ADDRESSES MODE"""
import os
import resource
import select
import selectors
import socket
import struct
import sys
import time

from session_frames import (CHALLENGE, ENTRY, JOIN, PLAYER_ASSIGNED, PLAYER_CREATED, REFUSED, WELCOME, Keys,
                            find_host, frame, heartbeat_member, item_of, last_entry_position, player_created,
                            player_request, submit)

host, port, ready_file = sys.argv[1], int(sys.argv[2]), sys.argv[3]
beat_every = int(sys.argv[4]) / 4000.0
addresses = [host.rsplit(".", 1)[0] + ".%d" % (100 + a) for a in range(int(sys.argv[5]))]
mode = sys.argv[6]

keys = Keys()
MAX_MACHINES, MAX_PLAYERS = 24, 1100

soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


class Machine:
    """One joined machine. Only the one being worked on parses its frames;
    the others' bytes are drained, looked at only for the last Entry's
    position, which their heartbeats acknowledge."""

    def __init__(self, sock):
        self.sock = sock
        self.data = bytearray()
        self.at = 0
        self.watched = True
        self.open = True
        self.position = 0
        self.count = 0
        self.joined = False  # a frame before its Join would break the rules

    def next_frame(self):
        if len(self.data) - self.at < 12:
            return None
        length = struct.unpack_from("<I", self.data, self.at + 8)[0]
        if len(self.data) - self.at < 12 + length:
            return None
        kind = self.data[self.at + 5]
        payload = bytes(self.data[self.at + 12:self.at + 12 + length])
        self.at += 12 + length
        if kind == ENTRY:
            self.position = max(self.position, struct.unpack_from("<Q", payload)[0])
        if self.at > 65536:
            del self.data[:self.at]
            self.at = 0
        return kind, payload


selector = selectors.DefaultSelector()
machines = []
next_beat = 0.0
scratch = bytearray(1 << 16)


def read(m):
    """Takes what has come on `m`; the bytes of a machine not watched are dropped."""
    while m.open:
        try:
            if m.watched:
                part = m.sock.recv(1 << 16)
                m.data += part
                n = len(part)
            else:
                n = m.sock.recv_into(scratch)
                m.position = max(m.position, last_entry_position(memoryview(scratch)[:n].tobytes()))
        except BlockingIOError:
            return
        except OSError:
            n = 0
        if not n:
            m.open = False
            selector.unregister(m.sock)


def pump(wait, focus=None):
    """Waits up to `wait` for `focus` (or any machine) to hear something;
    every machine is read and kept alive a few times per time-out."""
    global next_beat
    if focus:
        one = select.poll()
        one.register(focus.sock, select.POLLIN)
        if one.poll(wait * 1000):
            read(focus)
    else:
        for key, _ in selector.select(wait):
            read(key.data)
    if time.monotonic() >= next_beat:
        for m in machines:
            read(m)
            if m.open and m.joined:
                try:
                    m.sock.send(heartbeat_member(m.position))
                except OSError:
                    pass
        next_beat = time.monotonic() + beat_every


def wait_for(m, kind):
    """The payload of the next frame of `kind` on `m`; None once the host
    refused or closed it."""
    end = time.monotonic() + 30
    while time.monotonic() < end:
        got = m.next_frame()
        while got:
            item = item_of(got[0], got[1], kind)
            if item is not None:
                return item
            if got[0] == REFUSED:
                return None
            got = m.next_frame()
        if not m.open:
            return None
        pump(0.05, m)
    raise SystemExit("no answer from the host")


def join(own):
    c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    c.bind((own, 0))
    # Requests follow announcements at once: no waiting for the host's acknowledgement.
    c.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    c.settimeout(10)
    c.connect((host, tcp_port))
    c.setblocking(False)
    m = Machine(c)
    selector.register(c, selectors.EVENT_READ, m)
    machines.append(m)
    if wait_for(m, CHALLENGE) is None:
        return None
    c.setblocking(True)
    # Nothing listens at port 9 on these addresses: nobody can follow it.
    c.sendall(frame(JOIN, instance + struct.pack("<H", 9) + keys.public))
    c.setblocking(False)
    welcome = wait_for(m, WELCOME)
    if welcome is None:
        return None
    m.position = struct.unpack_from("<Q", welcome, 8)[0]
    m.joined = True
    return m


def send(m, data):
    m.sock.setblocking(True)
    m.sock.sendall(data)
    m.sock.setblocking(False)


def players_on(m, room):
    """Takes player ids on `m`, sixteen requests at a time, announcing each,
    until the host grants none or `room` are held: how many it got."""
    held = 0
    while held < room:
        batch = min(16, room - held)
        send(m, b"".join(player_request(t, "p") for t in range(batch)))
        got = []
        for _ in range(batch):
            answer = wait_for(m, PLAYER_ASSIGNED)
            if answer is None:
                return held
            pid = struct.unpack("<II", answer)[1]
            if pid:
                got.append(pid)
        announce = b""
        for pid in got:
            m.count += 1
            announce += submit(m.count, PLAYER_CREATED, player_created(pid, "p"))
        send(m, announce)
        held += len(got)
        if len(got) < batch:
            break
    return held


instance, tcp_port = find_host(addresses[0], host, port)
held_machines, held_players = [], []
for own in addresses:
    joined = players = 0
    while joined < MAX_MACHINES and (mode == "machines" or players < MAX_PLAYERS):
        m = join(own)
        if not m:
            break
        joined += 1
        if mode == "players":
            got = players_on(m, MAX_PLAYERS - players)
            players += got
            if not got:
                break
        m.watched = False
        m.data = bytearray()
    held_machines.append(joined)
    held_players.append(players)

with open(ready_file + ".part", "w"):
    pass
os.rename(ready_file + ".part", ready_file)
end = time.monotonic() + 60
while not os.path.exists(ready_file + ".joined") and time.monotonic() < end:
    pump(0.05)
print("machines=%s" % ",".join(map(str, held_machines)))
print("players=%s" % ",".join(map(str, held_players)))
for m in machines:
    m.sock.close()
