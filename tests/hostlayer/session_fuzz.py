"""Attacks a session host for a while: garbage, bad and oversized headers,
truncated frames, frames out of order, joins and proofs that lie, ids the
peer does not own, host-only items submitted by a member, unknown frame
types, connections cut mid-frame and junk datagrams.
Usage: session_fuzz.py HOST_ADDRESS SEARCH_PORT SECONDS SEED
Prints the number of attacks made."""
import os
import random
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e", "peers"))
from session_frames import (BYE, CHALLENGE, HEARTBEAT, JOIN, MACHINE_JOINED, MACHINE_LEFT, MESSAGE,  # noqa: E402
                            PLAYER_CREATED, PLAYER_DESTROYED, PLAYER_GRANTED, REDIAL, SEARCH, ANSWER, SUBMIT,
                            TAIL_REQUEST, Keys, connect, connect_and_join, entry, find_host, follow, frame,
                            heartbeat_member, message, player_created, redial, submit)

host, port, seconds, seed = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
rng = random.Random(seed)
keys = Keys()


def raw(kind, payload=b"", version=1, reserved=0, length=None):
    n = len(payload) if length is None else length
    return b"KVSN" + struct.pack("<BBHI", version, kind, reserved, n) + payload


def read_frames(c, wait=0.2):
    """The frames the host sends within `wait` seconds, as (type, payload)."""
    data = b""
    until = time.monotonic() + wait
    try:
        while time.monotonic() < until:
            c.settimeout(max(0.001, until - time.monotonic()))
            part = c.recv(65536)
            if not part:
                break
            data += part
    except (socket.timeout, ConnectionResetError):
        pass
    frames = []
    while len(data) >= 12:
        kind, n = data[5], struct.unpack("<I", data[8:12])[0]
        frames.append((kind, data[12:12 + n]))
        data = data[12 + n:]
    return frames


def dial():
    """A connection to the host and the nonce of its Challenge."""
    c, nonce = connect(src, host, tcp_port, timeout=1)
    return c, nonce


def junk(n):
    return bytes(rng.randrange(256) for _ in range(n))


def attack(kind):
    if kind == 0:  # garbage
        c = dial()[0]
        c.sendall(junk(rng.randrange(1, 300)))
    elif kind == 1:  # bad magic, version, reserved bits
        c = dial()[0]
        c.sendall(rng.choice([b"XVSN" + bytes(8), raw(HEARTBEAT, bytes(8), version=9),
                              raw(HEARTBEAT, bytes(8), reserved=1)]))
    elif kind == 2:  # a length past the limit
        c = dial()[0]
        c.sendall(raw(SUBMIT, length=rng.choice([(1 << 20) + 1, 0xFFFFFFFF])) + b"x" * 100)
    elif kind == 3:  # cut mid-frame
        c = dial()[0]
        whole = frame(JOIN, instance + struct.pack("<H", 9) + keys.public)
        c.sendall(whole[:rng.randrange(1, len(whole))])
    elif kind == 4:  # frames that have no place before a join
        c = dial()[0]
        c.sendall(rng.choice([
            submit(1, MESSAGE, message(0x100001, 0, b"boo")),
            entry(1, 1, 1, MESSAGE, message(0x100001, 0, b"boo")),
            frame(MESSAGE, message(0x100001, 0, b"boo")),
            heartbeat_member(1),
            frame(MACHINE_LEFT, struct.pack("<I", 1)),
            frame(TAIL_REQUEST, struct.pack("<Q", 0)),
        ]))
    elif kind == 5:  # joins and proofs that lie
        c, nonce = dial()
        c.sendall(rng.choice([
            frame(JOIN, junk(16) + struct.pack("<H", 9) + keys.public),   # another session
            frame(JOIN, instance),                                        # truncated join
            frame(JOIN, instance + struct.pack("<H", 9)),                 # no key
            frame(REDIAL, instance + struct.pack("<IQ", 2, 0) + junk(64)),  # the joiner, unproven
            redial(keys, instance, nonce, 2, 1, 0),                       # the joiner, with another key
            redial(keys, instance, junk(32), 2, 1, 0),                    # signed over another nonce
            redial(keys, instance, nonce, 1, 1, 0),                       # the host itself
            follow(keys, instance, nonce, 2, 1, 1, 0),                    # follows the host, in the joiner's name
        ]))
    elif kind == 6:  # a member that claims ids it does not own, or speaks for the host
        j = connect_and_join(src, host, port, keys, found=(instance, tcp_port), timeout=1)
        c = j.sock
        victim = j.players[0].id if j.players else 0x100001
        c.sendall(rng.choice([
            submit(1, MESSAGE, message(victim, 0, struct.pack("<IIb", victim, 0, 5) + b"forged")),
            submit(1, PLAYER_CREATED, player_created(victim, "stolen")),
            submit(1, PLAYER_DESTROYED, struct.pack("<I", victim)),
            submit(1, PLAYER_CREATED, player_created(0, "zero")),
            submit(1, MACHINE_JOINED, struct.pack("<IIH", 9, 0x7F000001, 1) + keys.public),
            submit(1, PLAYER_GRANTED, struct.pack("<II", 0x100009, j.number)),
            submit(1, MACHINE_LEFT, struct.pack("<I", j.host_number)),
            submit(7, MESSAGE, message(victim, 0, b"a count that jumps")),
            entry(j.position + 1, j.host_number, 1, MESSAGE, message(victim, 0, b"as the host")),
            heartbeat_member(j.position + 1000),  # more than was sent
            frame(MESSAGE, message(victim, 0, b"unreliable, forged")),
        ]))
        j.listener.close()
    elif kind == 7:  # unknown types are skipped, then a proper goodbye
        j = connect_and_join(src, host, port, keys, found=(instance, tcp_port), timeout=1)
        c = j.sock
        c.sendall(frame(0x7E, b"future") + frame(0xFF) + heartbeat_member(j.position) + frame(BYE))
        j.listener.close()
    elif kind == 8:  # a valid frame with random bytes changed
        j = connect_and_join(src, host, port, keys, found=(instance, tcp_port), timeout=1)
        c = j.sock
        data = bytearray(submit(1, MESSAGE, message(0x100001, 0, b"hello")))
        for _ in range(rng.randrange(1, 4)):
            data[rng.randrange(len(data))] = rng.randrange(256)
        c.sendall(bytes(data))
        j.listener.close()
    else:  # junk datagrams to the search port
        u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        u.bind((src, 0))
        u.sendto(rng.choice([b"", b"KVSN", raw(SEARCH), raw(ANSWER, b"x" * 40), raw(CHALLENGE, bytes(32)),
                             junk(64)]), (host, port))
        u.close()
        return
    read_frames(c, 0.05)
    c.close()


src = host.rsplit(".", 1)[0] + ".250"
instance, tcp_port = find_host(src, host, port)
count = 0
end = time.monotonic() + seconds
while time.monotonic() < end:
    try:
        attack(count % 10)
    except (OSError, EOFError):
        pass
    count += 1
print("attacks=%d" % count)
