"""Frames of the session protocol for the test peers: building them and
reading them off a TCP connection."""
import socket
import struct

REFUSED = 14


def frame(kind, payload=b""):
    return b"KVSN" + struct.pack("<BBHI", 1, kind, 0, len(payload)) + payload


def name(text):
    data = text.encode()
    return struct.pack("<H", len(data)) + data


def read_frame(c):
    """The next frame on `c` as (type, payload); EOFError when it closes."""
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
    """The payload of the next frame of type `kind`, skipping others; a
    refusal ends the wait with EOFError."""
    while True:
        k, payload = read_frame(c)
        if k == kind:
            return payload
        if k == REFUSED:
            raise EOFError("refused")


def find_host(own, host, port):
    """Searches `host` from the address `own` until it answers: the session's
    instance id and the host's TCP port."""
    u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    u.bind((own, 0))
    u.settimeout(1)
    for _ in range(30):
        u.sendto(frame(0x40, struct.pack("<I", 5)), (host, port))
        try:
            answer, _ = u.recvfrom(4096)
            return answer[16:32], struct.unpack("<H", answer[32:34])[0]
        except socket.timeout:
            pass
    raise SystemExit("no answer from the host")


def join_session(own, host, port):
    """Finds the host, joins its session from the address `own` and waits for
    the Welcome: the connection, with a time-out of 10 seconds."""
    instance, tcp_port = find_host(own, host, port)
    c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    c.bind((own, 0))
    c.settimeout(10)
    c.connect((host, tcp_port))
    c.sendall(frame(1, instance + struct.pack("<H", 9)))
    wait_for(c, 2)
    return c


def welcome_secrets(welcome):
    """The secrets a Welcome gives the joiner: the one it shares with the
    host, and those it shares with each machine listed, in order. Its
    greeting to a machine shows theirs."""
    machines = struct.unpack("<I", welcome[8:12])[0]
    at = 12 + 10 * machines
    listed = struct.unpack("<I", welcome[at:at + 4])[0]
    at += 4 + 8 * listed
    return welcome[at:at + 16], [welcome[at + 16 * (i + 1):at + 16 * (i + 2)] for i in range(machines)]


def create_player(c, player_name):
    """Asks the host for a player id and announces the player: its id."""
    c.sendall(frame(7, struct.pack("<I", 1) + name(player_name)))
    me = struct.unpack("<II", wait_for(c, 8))[1]
    c.sendall(frame(9, struct.pack("<I", me) + name(player_name)))
    return me


class Frames:
    """The whole frames that arrive on a non-blocking connection."""

    def __init__(self, c):
        c.setblocking(False)
        self.c = c
        self.data = b""
        self.open = True

    def take(self):
        """What has arrived, as (type, payload); self.open turns False at the end."""
        try:
            part = self.c.recv(65536)
            if not part:
                self.open = False
            self.data += part
        except BlockingIOError:
            pass
        except OSError:
            self.open = False
        frames = []
        while len(self.data) >= 12 and len(self.data) >= 12 + struct.unpack("<I", self.data[8:12])[0]:
            length = struct.unpack("<I", self.data[8:12])[0]
            frames.append((self.data[5], self.data[12:12 + length]))
            self.data = self.data[12 + length:]
        return frames

    def send(self, data):
        try:
            self.c.setblocking(True)
            self.c.sendall(data)
        except OSError:
            self.open = False
        finally:
            self.c.setblocking(False)
