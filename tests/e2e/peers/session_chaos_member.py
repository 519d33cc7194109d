"""A member of a fault run's game that plays by the rules until it does not:
it joins from OWN_ADDRESS, greets every machine the Welcome lists, makes a
player, answers newcomers' greetings and sends heartbeats; then, by MODE,
- forbidden: after DELAY seconds sends every machine a message from a player
  id that nobody may own,
- falseleave: after DELAY seconds tells every machine the host has left, as
  only the host's successor may,
- nofollow: never follows a new host (and sends nothing but heartbeats);
  in the other modes it follows the lowest-numbered machine it still has a
  link with, as the rules say,
- requestflood: after DELAY seconds asks the host for 200000 player ids in
  one go,
- greetings: after DELAY seconds keeps greeting every other machine from 32
  more addresses in the names of machines that were never admitted.
It says Bye and ends when STOP_FILE appears, or after 10 minutes. It writes
what became of it to stdout.
Usage: session_chaos_member.py HOST_ADDRESS SEARCH_PORT OWN_ADDRESS MODE DELAY TIMEOUT_MS STOP_FILE"""
import os
import selectors
import socket
import struct
import sys
import time

from session_frames import find_host, frame, name, wait_for

host, port, own, mode = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
delay, beat_every, stop_file = float(sys.argv[5]), int(sys.argv[6]) / 4000.0, sys.argv[7]

JOIN, WELCOME, HELLO, HELLO_ACK, MACHINE_LEFT, REQUEST, ASSIGNED, CREATED, MESSAGE, HEARTBEAT, BYE, FOLLOW = \
    1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 19


def dotted(address):
    return socket.inet_ntoa(struct.pack(">I", address))


def connect(address, tcp_port):
    c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    c.bind((own, 0))
    c.settimeout(10)
    c.connect((address, tcp_port))
    return c


instance, tcp_port = find_host(own, host, port)
listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind((own, 0))
listener.listen(16)
host_link = connect(host, tcp_port)
host_link.sendall(frame(JOIN, instance + struct.pack("<H", listener.getsockname()[1])))
welcome = wait_for(host_link, WELCOME)
me, host_number, count = struct.unpack("<III", welcome[:12])
others = [struct.unpack("<IIH", welcome[12 + 10 * i:22 + 10 * i]) for i in range(count)]
at = 12 + 10 * count
at += 4 + 8 * struct.unpack("<I", welcome[at:at + 4])[0]
secrets = [welcome[at + 16 * (i + 1):at + 16 * (i + 2)] for i in range(count)]
wait_for(host_link, HELLO_ACK)

links = [host_link]
numbers = {host_link: host_number}  # link -> the machine at its other end
# The others are greeted within half a time-out, as a joiner must: the host
# drops a newcomer that stays silent for the time-out.
greet_until = time.monotonic() + beat_every * 2
for (number, address, listen_port), secret in zip(others, secrets):
    try:
        c = connect(dotted(address), listen_port)
        c.settimeout(max(0.05, greet_until - time.monotonic()))
        c.sendall(frame(HELLO, instance + struct.pack("<I", me) + secret))
        wait_for(c, HELLO_ACK)
        links.append(c)
        numbers[c] = number
    except (OSError, EOFError):
        pass

host_link.sendall(frame(REQUEST, struct.pack("<I", 1) + name("x%d" % me)))
player = struct.unpack("<II", wait_for(host_link, ASSIGNED))[1]
for c in links:
    c.sendall(frame(CREATED, struct.pack("<I", player) + name("x%d" % me)))
print("joined=%d player=%d links=%d" % (me, player, len(links)), flush=True)

selector = selectors.DefaultSelector()
buffers = {}


heard = {}


def watch(c):
    heard[c] = time.monotonic()
    c.setblocking(False)
    buffers[c] = b""
    selector.register(c, selectors.EVENT_READ)


def drop(c):
    numbers.pop(c, None)
    selector.unregister(c)
    del buffers[c]
    c.close()
    if c in links:
        links.remove(c)


def send(c, data):
    try:
        c.setblocking(True)
        c.settimeout(2)
        c.sendall(data)
        c.setblocking(False)
    except OSError:
        drop(c)


for c in links:
    watch(c)
listener.setblocking(False)
selector.register(listener, selectors.EVENT_READ)

strangers = {}  # (machine index, address) -> connection


def greet_strangers():
    """Keeps a greeting that nobody can prove open to each other machine
    from each of 32 addresses."""
    for i, (number, address, listen_port) in enumerate(others):
        for a in range(32):
            key = (i, a)
            c = strangers.get(key)
            if c is not None:
                try:
                    if c.recv(4096, socket.MSG_DONTWAIT) != b"":
                        continue
                except BlockingIOError:
                    continue
                except OSError:
                    pass
                c.close()
            try:
                c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                c.bind((own.rsplit(".", 1)[0] + ".%d" % (150 + a), 0))
                c.settimeout(2)
                c.connect((dotted(address), listen_port))
                c.sendall(frame(HELLO, instance + struct.pack("<I", 4000 - a) + os.urandom(16)))
                strangers[key] = c
            except OSError:
                strangers.pop(key, None)


def follow():
    """Takes the lowest-numbered machine it is linked with (itself
    included) as the new host and tells it so."""
    global host_link
    if mode == "nofollow":
        return
    linked = {numbers[c]: c for c in links if c in numbers}
    if linked and min(linked) < me:
        host_link = linked[min(linked)]
        send(host_link, frame(FOLLOW, struct.pack("<I", min(linked))))
        print("followed=%d" % min(linked), flush=True)


started = time.monotonic()
acted = False
flood = b""
next_beat = 0.0
host_gone = False
while not os.path.exists(stop_file) and time.monotonic() - started < 600:
    now = time.monotonic()
    if now >= next_beat:
        for c in list(links):
            send(c, frame(HEARTBEAT))
        next_beat = now + beat_every
    if now - started >= delay and mode == "greetings":
        greet_strangers()
    if not acted and now - started >= delay and mode == "requestflood":
        acted = True
        flood = frame(REQUEST, struct.pack("<I", 7) + name("r")) * 200000
    if flood and host_link in links:
        # Sent as the host takes it, while its answers are read below.
        try:
            flood = flood[host_link.send(flood[:1 << 18]):]
        except BlockingIOError:
            pass
        except OSError:
            flood = b""
    if not acted and now - started >= delay and mode in ("forbidden", "falseleave"):
        acted = True
        bad = frame(MESSAGE, struct.pack("<II", 0xFFFFFFFF, 0) + b"x") if mode == "forbidden" \
            else frame(MACHINE_LEFT, struct.pack("<I", host_number))
        for c in list(links):
            send(c, bad)
        print("broke_rule=%s" % mode, flush=True)
    # A host silent for the time-out is gone, as for every member.
    if host_link in links and now - heard.get(host_link, now) > beat_every * 4:
        host_gone = True
        drop(host_link)
        follow()
    for key, _ in selector.select(timeout=0.05):
        c = key.fileobj
        if c is listener:
            try:
                newcomer, _ = listener.accept()
            except OSError:
                continue
            links.append(newcomer)
            watch(newcomer)
            continue
        try:
            data = c.recv(1 << 20)
        except BlockingIOError:
            continue
        except OSError:
            data = b""
        if not data:
            if c is host_link:
                host_gone = True
                drop(c)
                follow()
            else:
                drop(c)
            continue
        buffers[c] += data
        heard[c] = now
        # Frames are read and skipped; a newcomer's greeting is answered.
        while c in buffers and len(buffers[c]) >= 12:
            length = struct.unpack("<I", buffers[c][8:12])[0]
            if len(buffers[c]) < 12 + length:
                break
            kind = buffers[c][5]
            greeting = buffers[c][12:12 + length]
            buffers[c] = buffers[c][12 + length:]
            if kind == HELLO:
                numbers[c] = struct.unpack("<I", greeting[16:20])[0]
                send(c, frame(HELLO_ACK, struct.pack("<II", me, 1) + struct.pack("<I", player) + name("x%d" % me)))
for c in list(links):
    send(c, frame(BYE))
print("host_gone=%d links_left=%d" % (host_gone, len(links)), flush=True)
