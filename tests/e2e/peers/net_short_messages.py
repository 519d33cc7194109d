"""Joins the session "Short" as a well-behaved machine with one player, then
sends messages whose payloads are too short for a header, one whose header
names another machine's player, one of type 0, and good ones around them.
Usage: net_short_messages.py HOST_ADDRESS SEARCH_PORT OWN_ADDRESS"""
import socket
import struct
import sys
import time

host, port, own = sys.argv[1], int(sys.argv[2]), sys.argv[3]


def frame(kind, payload=b""):
    return b"KVSN" + struct.pack("<BBHI", 1, kind, 0, len(payload)) + payload


def name(text):
    return struct.pack("<H", len(text)) + text.encode()


def read_frame(c):
    def exact(n):
        data = b""
        while len(data) < n:
            part = c.recv(n - len(data))
            if not part:
                raise EOFError
            data += part
        return data
    head = exact(12)
    return head[5], exact(struct.unpack("<I", head[8:12])[0])


def wait_for(c, kind):
    while True:
        k, payload = read_frame(c)
        if k == kind:
            return payload


u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
u.bind((own, 0))
u.settimeout(1)
for attempt in range(30):
    u.sendto(frame(0x40, struct.pack("<I", 5)), (host, port))
    try:
        answer, _ = u.recvfrom(4096)
        break
    except socket.timeout:
        pass
instance, tcp_port = answer[16:32], struct.unpack("<H", answer[32:34])[0]

c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
c.bind((own, 0))
c.settimeout(10)
c.connect((host, tcp_port))
c.sendall(frame(1, instance + struct.pack("<H", 9)))
wait_for(c, 2)
ack = wait_for(c, 4)
host_player = struct.unpack("<I", ack[8:12])[0]
c.sendall(frame(7, struct.pack("<I", 1) + name("py")))
me = struct.unpack("<II", wait_for(c, 8))[1]
c.sendall(frame(9, struct.pack("<I", me) + name("py")))


def message(data):
    c.sendall(frame(11, struct.pack("<II", me, 0) + data))


def krmsg(sender, kind, text):
    return struct.pack("<IIB", sender, 0, kind & 255) + text


message(struct.pack("<IIB", me, 0, 5) + b"ok")
message(b"abc")                                   # shorter than the header
message(b"")                                      # nothing at all
message(struct.pack("<II", me, 0))                # header without its type
message(krmsg(host_player, 5, b"forged"))         # names the host's player
message(krmsg(me, 0, b"zero"))                    # type 0 is never delivered
message(krmsg(me, 9, b"last"))
time.sleep(1)
c.sendall(frame(13))
c.close()
