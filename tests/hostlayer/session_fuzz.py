"""Attacks a session host for a while: garbage, bad and oversized headers,
truncated frames, frames out of order, greetings that lie, ids the peer does
not own, unknown frame types, connections cut mid-frame and junk datagrams.
Usage: session_fuzz.py HOST_ADDRESS SEARCH_PORT SECONDS SEED
Prints the number of attacks made."""
import random
import socket
import struct
import sys
import time

MAGIC = b"KVSN"
host, port, seconds, seed = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
rng = random.Random(seed)


def frame(kind, payload=b"", version=1, reserved=0, length=None):
    n = len(payload) if length is None else length
    return MAGIC + struct.pack("<BBHI", version, kind, reserved, n) + payload


def name(text):
    data = text.encode()
    return struct.pack("<H", len(data)) + data


def search():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind((src, 0))
    s.settimeout(2)
    s.sendto(frame(0x40, struct.pack("<I", 77)), (host, port))
    data, _ = s.recvfrom(4096)
    s.close()
    instance = data[16:32]
    tcp_port = struct.unpack("<H", data[32:34])[0]
    return instance, tcp_port


def connect():
    c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    c.bind((src, 0))
    c.settimeout(1)
    c.connect((host, tcp_port))
    return c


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


def joined():
    """A connection admitted as a member: (socket, host's players)."""
    c = connect()
    c.sendall(frame(1, instance + struct.pack("<H", 9)))
    frames = read_frames(c)
    players = []
    for kind, payload in frames:
        if kind == 4:
            count = struct.unpack("<I", payload[4:8])[0]
            at = 8
            for _ in range(count):
                players.append(struct.unpack("<I", payload[at:at + 4])[0])
                n = struct.unpack("<H", payload[at + 4:at + 6])[0]
                at += 6 + n
    return c, players


def attack(kind):
    if kind == 0:  # garbage
        c = connect()
        c.sendall(bytes(rng.randrange(256) for _ in range(rng.randrange(1, 300))))
    elif kind == 1:  # bad magic, version, reserved bits
        c = connect()
        c.sendall(rng.choice([b"XVSN" + bytes(8), frame(12, version=9), frame(12, reserved=1)]))
    elif kind == 2:  # a length past the limit
        c = connect()
        c.sendall(frame(11, length=rng.choice([(1 << 20) + 1, 0xFFFFFFFF])) + b"x" * 100)
    elif kind == 3:  # cut mid-frame
        c = connect()
        whole = frame(1, instance + struct.pack("<H", 9))
        c.sendall(whole[:rng.randrange(1, len(whole))])
    elif kind == 4:  # frames that have no place before a greeting
        c = connect()
        c.sendall(frame(rng.choice([9, 10, 11, 5, 6, 8]), struct.pack("<II", 0x100001, 0) + b"boo"))
    elif kind == 5:  # greetings that lie
        c = connect()
        bad_instance = bytes(rng.randrange(256) for _ in range(16))
        c.sendall(rng.choice([
            frame(3, instance + struct.pack("<I", 1)),       # the host itself
            frame(3, instance + struct.pack("<I", 2)),       # the real joiner, from elsewhere
            frame(1, bad_instance + struct.pack("<H", 9)),   # another session
            frame(1, instance),                              # truncated join
        ]))
    elif kind == 6:  # a member that claims ids it does not own
        c, players = joined()
        victim = players[0] if players else 0x100001
        c.sendall(rng.choice([
            frame(11, struct.pack("<II", victim, 0) + struct.pack("<IIb", victim, 0, 5) + b"forged"),
            frame(9, struct.pack("<I", victim) + name("stolen")),
            frame(10, struct.pack("<I", victim)),
            frame(9, struct.pack("<I", 0) + name("zero")),
            frame(5, struct.pack("<IIH", 1, 0x7F000001, 1)),  # host-only news from a non-host
        ]))
    elif kind == 7:  # unknown types are skipped, then a proper goodbye
        c, _ = joined()
        c.sendall(frame(0x7E, b"future") + frame(0xFF) + frame(12) + frame(13))
    elif kind == 8:  # a valid frame with random bytes changed
        c, _ = joined()
        data = bytearray(frame(11, struct.pack("<II", 0x100001, 0) + b"hello"))
        for _ in range(rng.randrange(1, 4)):
            data[rng.randrange(len(data))] = rng.randrange(256)
        c.sendall(bytes(data))
    else:  # junk datagrams to the search port
        u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        u.bind((src, 0))
        u.sendto(rng.choice([b"", b"KVSN", frame(0x40), frame(0x41, b"x" * 40),
                             bytes(rng.randrange(256) for _ in range(64))]), (host, port))
        u.close()
        return
    read_frames(c, 0.05)
    c.close()


src = host.rsplit(".", 1)[0] + ".250"
instance, tcp_port = search()
count = 0
end = time.monotonic() + seconds
while time.monotonic() < end:
    try:
        attack(count % 10)
    except OSError:
        pass
    count += 1
print("attacks=%d" % count)
