"""Hosts the session "Liar" on its own, speaking the protocol as a host that
lies, and keeps the joiner's connection (beating as a host) until the joiner
leaves or a minute passes. MODE:
- silent: takes the Join and never answers it;
- unreachable: welcomes the joiner into a game of fifteen more machines that
  never answer a connect (listening sockets whose backlog is full, so the
  system drops every further SYN);
- grants: welcomes the joiner, then numbers 300,000 PlayerGranted of ids
  for machines that never come, and a message "end" from its player h1,
  settling what the joiner acknowledges as it goes.
It writes READY_FILE once all is in place.
Usage: net_liar_host.py HOST_ADDRESS SEARCH_PORT READY_FILE [MODE]"""
import os
import select
import socket
import struct
import sys
import time

from session_frames import (ANSWER, CHALLENGE, HEARTBEAT, JOIN, MESSAGE, PLAYER_GRANTED, Keys, address_u32, chain_after,
                            entry, frame, heartbeat_host, message, name, read_frame, record_of, seal)

host, port, ready_file = sys.argv[1], int(sys.argv[2]), sys.argv[3]
mode = sys.argv[4] if len(sys.argv) > 4 else "unreachable"
instance = bytes(range(16))
keys = Keys()
MACHINES = 15
H1 = 1 << 20 | 1


def fill(listeners):
    """Connects to each listener until one connect does not go through: its
    backlog is full from then on. The connections that went through."""
    fillers = []
    for _ in range(8):
        probes = []
        for listener in listeners:
            c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            c.setblocking(False)
            c.connect_ex(listener.getsockname())
            probes.append((c, listener))
        time.sleep(0.5)
        listeners = []
        for c, listener in probes:
            if select.select([], [c], [], 0)[1]:
                fillers.append(c)
                listeners.append(listener)
            else:
                c.close()
        if not listeners:
            return fillers
    raise SystemExit("a backlog never filled")


def machine(number, address, listen_port, key):
    return struct.pack("<IIH", number, address_u32(address), listen_port) + key


silent = []
if mode == "unreachable":
    for _ in range(MACHINES):
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.bind((host, 0))
        listener.listen(0)
        silent.append(listener)
    fillers = fill(silent)

server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.bind((host, 0))
server.listen(4)
search = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
search.bind((host, port))
with open(ready_file + ".part", "w") as f:
    f.write("ready")
os.rename(ready_file + ".part", ready_file)

end = time.monotonic() + 60
joiner = None
while joiner is None and time.monotonic() < end:
    ready, _, _ = select.select([search, server], [], [], 0.5)
    if search in ready:
        request, asker = search.recvfrom(2048)
        answer = request[12:16] + instance + struct.pack("<H", server.getsockname()[1]) + name("Liar")
        search.sendto(frame(ANSWER, answer), asker)
    if server in ready:
        joiner, _ = server.accept()

if joiner is None:
    raise SystemExit("nobody joined")
joiner.settimeout(10)
joiner.sendall(frame(CHALLENGE, os.urandom(32)))
kind, join = read_frame(joiner)
if kind != JOIN:
    raise SystemExit("no Join")
joiner_port, joiner_key = struct.unpack_from("<H", join, 16)[0], join[18:50]
joiner_address = joiner.getpeername()[0]
position = 1
if mode != "silent":
    listed = [machine(1, host, server.getsockname()[1], keys.public),
              machine(2, joiner_address, joiner_port, joiner_key)]
    for number, listener in enumerate(silent, start=3):
        listed.append(machine(number, host, listener.getsockname()[1], Keys().public))
    welcome = struct.pack("<IIQI", 2, 1, position, 2 + len(silent)) + struct.pack("<I", len(listed)) + b"".join(listed)
    welcome += struct.pack("<I", 1) + struct.pack("<II", H1, 1) + name("h1")
    # No grants outstanding; the host had said nothing before the joiner came.
    welcome += struct.pack("<I", 0) + struct.pack("<I", 1) + struct.pack("<II", 1, 0)
    joiner.settimeout(60)
    joiner.sendall(frame(2, welcome))
    if mode == "grants":
        # As an honest host would, it settles what the joiner acknowledged,
        # so that the joiner keeps no tail of them: what stays is the grants.
        acked, data = position, bytearray()

        def read_acks(until):
            global acked
            joiner.settimeout(0.05)
            end_by = time.monotonic() + 10
            while acked < until and time.monotonic() < end_by:
                try:
                    part = joiner.recv(1 << 16)
                    if not part:
                        raise SystemExit("the joiner left")
                    data.extend(part)
                except socket.timeout:
                    pass
                while len(data) >= 12 and len(data) >= 12 + struct.unpack_from("<I", data, 8)[0]:
                    kind, length = data[5], struct.unpack_from("<I", data, 8)[0]
                    if kind == HEARTBEAT and length >= 8:
                        acked = max(acked, struct.unpack_from("<Q", data, 12)[0])
                    del data[:12 + length]
            joiner.sendall(heartbeat_host(position, min(acked, position), 0))
            joiner.settimeout(60)

        count = 1  # the joiner's MachineJoined was the first
        chain = bytes(32)

        def sealed(parts):
            """The Entries and the seal that follows them, as a host sends
            its own: the joiner delivers them once sealed."""
            global chain
            first_position = struct.unpack_from("<Q", parts[0], 12)[0]
            made = seal(keys, instance, 1, first_position, chain, [record_of(p[12:]) for p in parts])
            chain = chain_after(made[12:])
            return b"".join(parts) + made

        for first in range(1, 300001, 4096):
            parts = []
            for i in range(first, min(first + 4096, 300001)):
                position += 1
                count += 1
                parts.append(entry(position, 1, count, PLAYER_GRANTED, struct.pack("<II", 5 << 20 | i, 3 + i % 4000)))
            joiner.sendall(sealed(parts))
            read_acks(position - 4096)
        position += 1
        joiner.sendall(sealed([entry(position, 1, count + 1, MESSAGE, message(H1, 0, b"end"))]))
joiner.settimeout(0.25)
while time.monotonic() < end:
    try:
        if not joiner.recv(1 << 16):
            break
    except socket.timeout:
        if mode != "silent":
            joiner.sendall(heartbeat_host(position, 1, 0))
    except OSError:
        break
