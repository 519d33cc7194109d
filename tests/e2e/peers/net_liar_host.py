"""Hosts the session "Liar" and welcomes a joiner into a mesh of fifteen
other machines that never answer a connect: each is a listening socket
whose backlog is full, so the system drops every further SYN. It writes
READY_FILE once all is in place and keeps the joiner's connection until
the joiner leaves or a minute passes.
Usage: net_liar_host.py HOST_ADDRESS SEARCH_PORT READY_FILE"""
import os
import select
import socket
import struct
import sys
import time

from session_frames import frame, name

host, port, ready_file = sys.argv[1], int(sys.argv[2]), sys.argv[3]
instance = bytes(range(16))
MACHINES = 15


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


silent = []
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
        nonce = request[12:16]
        answer = nonce + instance + struct.pack("<H", server.getsockname()[1]) + name("Liar")
        search.sendto(frame(0x41, answer), asker)
    if server in ready:
        joiner, _ = server.accept()

if joiner is None:
    raise SystemExit("nobody joined")
joiner.settimeout(10)
joiner.recv(4096)  # the Join
welcome = struct.pack("<III", 2, 1, MACHINES)
for number, listener in enumerate(silent, start=3):
    address, listen_port = listener.getsockname()
    welcome += struct.pack("<IIH", number, struct.unpack(">I", socket.inet_aton(address))[0], listen_port)
welcome += struct.pack("<I", 0)
joiner.sendall(frame(2, welcome) + frame(4, struct.pack("<II", 1, 0)))
joiner.settimeout(0.5)
while time.monotonic() < end:
    try:
        if not joiner.recv(4096):
            break
    except socket.timeout:
        joiner.sendall(frame(12))
    except OSError:
        break
