"""A machine that greets a member in the name of the machine that joins
next, from the address that newcomer will come from (a program on the same
computer, a player behind the same NAT), before the newcomer's own greeting.
It joins the session first, from an address of its own, to learn where the
member listens and which number the host gives next, and stays in it; when
the host tells it of the newcomer, it greets the member in the newcomer's
name once more, showing the secret the host told it with that news. Should
the member take either greeting, it announces the player the host grants the
newcomer as its own there and sends a message from it that says "forged".
It touches READY_FILE once its greeting is sent and keeps on until
READY_FILE.joined appears or 30 seconds pass, then prints taken=1 when the
member answered a greeting and forged=1 when it sent the forgery.
Usage: session_impostor.py HOST_ADDRESS SEARCH_PORT FROM_ADDRESS READY_FILE"""
import os
import select
import socket
import struct
import sys
import time

from session_frames import Frames, find_host, frame, name, wait_for

host, port, impostor_address, ready_file = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
own = host.rsplit(".", 1)[0] + ".240"

JOIN, WELCOME, HELLO, HELLO_ACK, JOINED, CREATED, MESSAGE, HEARTBEAT, GRANTED = 1, 2, 3, 4, 5, 9, 11, 12, 15


instance, tcp_port = find_host(own, host, port)
member = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
member.bind((own, 0))
member.settimeout(10)
member.connect((host, tcp_port))
member.sendall(frame(JOIN, instance + struct.pack("<H", 9)))
welcome = wait_for(member, WELCOME)
mine, host_number, count = struct.unpack("<III", welcome[:12])
machines = [struct.unpack("<IIH", welcome[12 + 10 * i:22 + 10 * i]) for i in range(count)]
# Nobody has left: the host gives the number above every machine it knows.
newcomer = max([mine, host_number] + [m for m, _, _ in machines]) + 1
_, ip, listen_port = machines[0]


def greet(secret):
    """A connection to the member from the newcomer's address that greets in
    the newcomer's name."""
    g = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    g.bind((impostor_address, 0))
    g.settimeout(10)
    g.connect((socket.inet_ntoa(struct.pack(">I", ip)), listen_port))
    g.sendall(frame(HELLO, instance + struct.pack("<I", newcomer) + secret))
    g.setblocking(False)
    return g


# It knows no secret of that machine yet: it shows none.
greetings = [greet(b"")]
time.sleep(0.3)
with open(ready_file + ".part", "w"):
    pass
os.rename(ready_file + ".part", ready_file)

member.setblocking(False)
links = {c: Frames(c) for c in [member] + greetings}
taken = None
forged = False
granted = 0
end = time.monotonic() + 30
next_beat = 0
while not os.path.exists(ready_file + ".joined") and time.monotonic() < end:
    readable, _, _ = select.select([c for c, f in links.items() if f.open], [], [], 0.05)
    for c in readable:
        for kind, payload in links[c].take():
            if c is member and kind == GRANTED and struct.unpack("<II", payload)[1] == newcomer:
                granted = struct.unpack("<I", payload[:4])[0]
            if c is member and kind == JOINED and struct.unpack("<I", payload[:4])[0] == newcomer:
                g = greet(payload[10:26])
                greetings.append(g)
                links[g] = Frames(g)
            if c in greetings and kind == HELLO_ACK:
                taken = c
    if taken and granted and not forged:
        taken.sendall(frame(CREATED, struct.pack("<I", granted) + name("n1")) +
                      frame(MESSAGE, struct.pack("<II", granted, 0) + b"forged"))
        forged = True
    if time.monotonic() > next_beat:
        # Before its greeting is taken, even a heartbeat would give it away.
        for c, f in links.items():
            if f.open and c in (member, taken):
                try:
                    c.sendall(frame(HEARTBEAT))
                except OSError:
                    f.open = False
        next_beat = time.monotonic() + 0.2
print("taken=%d" % (taken is not None))
print("forged=%d" % forged)
