"""The session protocol for the test peers: frames, reading them off a TCP
connection, finding a host, joining it, and the proofs of identity.

The game is a star: a member keeps one connection, to the host. It sends
Submit (its own count from 1, a type, a payload) and the host sends back
Entry (position, origin, count, type, payload). Heartbeats carry positions.
Whoever accepts a connection sends Challenge (32 random bytes) first; a
Redial or Follow proves the sender's number with an Ed25519 signature over
that nonce (see proof()). The host sends each member every Seal, before any
Entry of its range: for each position it covers, whom the Entry is from and
to and a BLAKE2b hash of its payload, with the host's signature over the
running hash of all its seals (see seal()).

Typical use:

    j = connect_and_join(own, host, search_port)
    m = Member(j)
    pid = m.create_player("p")
    m.submit(MESSAGE, message(pid, 0, b"hello"))
    while ...: for kind, payload in m.take(): ...; m.beat_if_due(timeout)
"""
import collections
import hashlib
import socket
import struct
import time

from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import ed25519
from cryptography.exceptions import InvalidSignature

# Frame types.
JOIN, WELCOME = 1, 2
MACHINE_JOINED, MACHINE_LEFT = 5, 6
PLAYER_REQUEST, PLAYER_ASSIGNED, PLAYER_CREATED, PLAYER_DESTROYED = 7, 8, 9, 10
MESSAGE, HEARTBEAT, BYE, REFUSED, PLAYER_GRANTED = 11, 12, 13, 14, 15
ENTRY, SUBMIT, CHALLENGE, REDIAL, RESUMED = 21, 22, 23, 24, 25
FOLLOW, FOLLOWED, TAIL_REQUEST, TAIL_END, MOVED, SEAL = 26, 27, 28, 29, 30, 31
SEARCH, ANSWER = 0x40, 0x41

# Answers to a Follow.
TAKEN, WAIT, BACK, NOT_HELD = 0, 1, 2, 3

MAX_PAYLOAD = 1 << 20


# --- frames ---------------------------------------------------------------

def frame(kind, payload=b""):
    """A whole frame: the 12-byte header and `payload`."""
    return b"KVSN" + struct.pack("<BBHI", 1, kind, 0, len(payload)) + payload


def name(text):
    """A name on the wire: u16 length and the bytes."""
    data = text.encode() if isinstance(text, str) else text
    return struct.pack("<H", len(data)) + data


def read_name(data, at):
    """The name at `at` in `data` and the offset past it."""
    n = struct.unpack_from("<H", data, at)[0]
    return data[at + 2:at + 2 + n].decode(errors="replace"), at + 2 + n


def dotted(address):
    """An address u32 of the protocol (first octet in the top byte) as text."""
    return socket.inet_ntoa(struct.pack(">I", address))


def address_u32(text):
    return struct.unpack(">I", socket.inet_aton(text))[0]


def read_frame(c):
    """The next frame on blocking `c` as (type, payload); EOFError when it closes."""
    def exact(n):
        data = bytearray()
        while len(data) < n:
            part = c.recv(min(n - len(data), 1 << 20))
            if not part:
                raise EOFError
            data += part
        return bytes(data)
    head = exact(12)
    return head[5], exact(struct.unpack("<I", head[8:12])[0])


def item_of(k, payload, kind):
    """The payload of frame (k, payload) when it is of type `kind`, or an
    Entry whose item is (the host numbers its answer to a PlayerRequest in the
    sequence too); else None."""
    if k == kind:
        return payload
    if k == ENTRY and kind != ENTRY and len(payload) >= 17 and payload[16] == kind:
        return payload[17:]
    return None


def wait_for(c, kind, seen=None):
    """The payload of the next frame of type `kind` on blocking `c`, or of an
    Entry of that type, skipping others (appended to `seen` when given);
    Refused or Bye ends the wait with EOFError."""
    while True:
        k, payload = read_frame(c)
        got = item_of(k, payload, kind)
        if got is not None:
            return got
        if k in (REFUSED, BYE):
            raise EOFError("refused" if k == REFUSED else "bye")
        if seen is not None:
            seen.append((k, payload))


# --- payloads -------------------------------------------------------------

Entry = collections.namedtuple("Entry", "position origin count type payload")


def submit(count, kind, payload):
    """A Submit frame: the member's `count`-th item, of frame type `kind`."""
    return frame(SUBMIT, struct.pack("<IB", count, kind) + payload)


def entry(position, origin, count, kind, payload):
    """An Entry frame, as a host sends it."""
    return frame(ENTRY, struct.pack("<QIIB", position, origin, count, kind) + payload)


def entry_parse(payload):
    """An Entry's payload as Entry(position, origin, count, type, payload)."""
    position, origin, count, kind = struct.unpack_from("<QIIB", payload)
    return Entry(position, origin, count, kind, payload[17:])


def submit_parse(payload):
    """A Submit's payload as (count, type, payload)."""
    count, kind = struct.unpack_from("<IB", payload)
    return count, kind, payload[5:]


def message(sender, to, data):
    """The payload of a Message (Submit it, or send it bare as unreliable)."""
    return struct.pack("<II", sender, to) + data


def message_parse(payload):
    """A Message's payload as (from, to, data)."""
    sender, to = struct.unpack_from("<II", payload)
    return sender, to, payload[8:]


def player_created(pid, player_name):
    return struct.pack("<I", pid) + name(player_name)


def player_request(token, player_name):
    return frame(PLAYER_REQUEST, struct.pack("<I", token) + name(player_name))


def heartbeat_member(position):
    """A member's Heartbeat: it delivered every Entry up to `position`."""
    return frame(HEARTBEAT, struct.pack("<Q", position))


def heartbeat_host(position, settled, settled_count):
    """A host's Heartbeat to one member."""
    return frame(HEARTBEAT, struct.pack("<QQI", position, settled, settled_count))


def heartbeat_parse(payload):
    """A Heartbeat's fields: (position,) from a member, (position, settled,
    settled count) from a host."""
    if len(payload) >= 20:
        return struct.unpack_from("<QQI", payload)
    return struct.unpack_from("<Q", payload)


def followed_parse(payload):
    """A Followed's payload as (answer, position)."""
    return struct.unpack_from("<BQ", payload)


# --- identity -------------------------------------------------------------

class Keys:
    """A machine's Ed25519 key pair for one game."""

    def __init__(self):
        self.secret = ed25519.Ed25519PrivateKey.generate()
        self.public = self.secret.public_key().public_bytes(
            serialization.Encoding.Raw, serialization.PublicFormat.Raw)

    def sign(self, data):
        return self.secret.sign(data)


def verify(public, signature, data):
    """Whether `signature` over `data` holds for the 32-byte key `public`."""
    try:
        ed25519.Ed25519PublicKey.from_public_bytes(public).verify(signature, data)
        return True
    except (InvalidSignature, ValueError):
        return False


def proof_bytes(instance, nonce, kind, me, to):
    """What a Redial or Follow signs: "KVSN proof", the instance id, the
    Challenge's nonce, the frame type, the sender's number and the number of
    the machine it is sent to."""
    return b"KVSN proof" + instance + nonce + struct.pack("<BII", kind, me, to)


def proof(keys, instance, nonce, kind, me, to):
    """The signature of a Redial or Follow from machine `me` to machine `to`."""
    return keys.sign(proof_bytes(instance, nonce, kind, me, to))


def redial(keys, instance, nonce, me, host, position):
    """A Redial frame from member `me` to its host `host`."""
    return frame(REDIAL, instance + struct.pack("<IQ", me, position)
                 + proof(keys, instance, nonce, REDIAL, me, host))


def follow(keys, instance, nonce, me, to, lost_host, position):
    """A Follow frame from `me` to the machine `to` it takes as successor."""
    return frame(FOLLOW, instance + struct.pack("<IIQ", me, lost_host, position)
                 + proof(keys, instance, nonce, FOLLOW, me, to))


# --- seals ----------------------------------------------------------------

Seal = collections.namedtuple("Seal", "first last previous records signature")
# One position of a seal: `exclude` is the machine a change of the game is
# not sent to; `replay` tells an Entry sent again in a hand-over.
SealRecord = collections.namedtuple("SealRecord", "origin to exclude replay digest")
NO_CHAIN = bytes(32)  # the running hash before a host's first seal


def entry_digest(entry_payload):
    """The hash of an Entry's payload that a seal records."""
    return hashlib.blake2b(entry_payload, digest_size=32).digest()


def record_of(entry_payload, to=0, exclude=0, replay=False):
    """The SealRecord of the Entry whose payload is `entry_payload`."""
    return SealRecord(entry_parse(entry_payload).origin, to, exclude, replay, entry_digest(entry_payload))


def seal_parse(payload):
    """A Seal's payload as Seal (records as SealRecord)."""
    first, last = struct.unpack_from("<QQ", payload)
    records = []
    for at in range(48, len(payload) - 64, 45):
        origin, to, exclude, replay = struct.unpack_from("<IIIB", payload, at)
        records.append(SealRecord(origin, to, exclude, bool(replay), payload[at + 13:at + 45]))
    return Seal(first, last, payload[16:48], records, payload[-64:])


def chain_after(seal_payload, previous=None):
    """The running hash after the seal whose payload this is, from
    `previous` (by default the one the seal names)."""
    h = hashlib.blake2b(digest_size=32)
    h.update(previous if previous is not None else seal_payload[16:48])
    h.update(seal_payload[:16])
    h.update(seal_payload[48:-64])
    return h.digest()


def seal(keys, instance, host, first, previous, records):
    """A Seal frame of positions first.. (one SealRecord each) after the
    running hash `previous`, signed by `keys` as the host `host`."""
    body = struct.pack("<QQ", first, first + len(records) - 1) + previous + b"".join(
        struct.pack("<IIIB", r.origin, r.to, r.exclude, r.replay) + r.digest for r in records)
    chain = chain_after(body + bytes(64))
    signed = b"KVSN seal" + instance + struct.pack("<IQ", host, first + len(records) - 1) + chain
    return frame(SEAL, body + keys.sign(signed))


# --- finding and joining --------------------------------------------------

def find_host(own, host, port, tries=30):
    """Searches `host` from the address `own` until it answers: the session's
    instance id and the host's TCP port."""
    u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    u.bind((own, 0))
    u.settimeout(1)
    try:
        for _ in range(tries):
            u.sendto(frame(SEARCH, struct.pack("<I", 5)), (host, port))
            try:
                answer, _ = u.recvfrom(4096)
            except socket.timeout:
                continue
            if len(answer) >= 34 and answer[5] == ANSWER:
                return answer[16:32], struct.unpack("<H", answer[32:34])[0]
    finally:
        u.close()
    raise SystemExit("no answer from the host")


Machine = collections.namedtuple("Machine", "number address port key")
Player = collections.namedtuple("Player", "id machine name")
Welcome = collections.namedtuple(
    "Welcome", "number host_number position highest machines players grants")


def welcome_parse(payload):
    """A Welcome's payload: the newcomer's number, the host's, the position
    of the newcomer's MachineJoined, the highest number given, the machines
    (Machine with a dotted address), the players (Player) and the ids
    granted and not yet announced ((id, machine))."""
    number, host_number, position, highest = struct.unpack_from("<IIQI", payload)
    count = struct.unpack_from("<I", payload, 20)[0]
    at = 24
    machines = []
    for _ in range(count):
        n, a, p = struct.unpack_from("<IIH", payload, at)
        machines.append(Machine(n, dotted(a), p, payload[at + 10:at + 42]))
        at += 42
    players = []
    count = struct.unpack_from("<I", payload, at)[0]
    at += 4
    for _ in range(count):
        pid, machine = struct.unpack_from("<II", payload, at)
        text, at = read_name(payload, at + 8)
        players.append(Player(pid, machine, text))
    grants = []
    count = struct.unpack_from("<I", payload, at)[0]
    at += 4
    for _ in range(count):
        grants.append(struct.unpack_from("<II", payload, at))
        at += 8
    return Welcome(number, host_number, position, highest, machines, players, grants)


def machine_joined_parse(payload):
    """A MachineJoined's payload as Machine."""
    n, a, p = struct.unpack_from("<IIH", payload)
    return Machine(n, dotted(a), p, payload[10:42])


Joined = collections.namedtuple(
    "Joined", "sock number host_number position machines players grants keys "
              "instance tcp_port host listener highest")


def connect(own, host, tcp_port, timeout=10):
    """A blocking TCP connection from the address `own` and the Challenge's
    nonce that the accepting side sends first."""
    c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    c.bind((own, 0))
    c.settimeout(timeout)
    try:
        c.connect((host, tcp_port))
        return c, wait_for(c, CHALLENGE)
    except BaseException:
        c.close()
        raise


def connect_and_join(own, host, port, keys=None, listen=False, found=None, timeout=10, pause=0):
    """Finds the host at `host` (search port `port`) from the address `own`,
    joins its game and waits for the Welcome. With `listen` the member listens
    on `own` (Joined.listener) and gives that port, so that others can follow
    it; else it gives a port where nothing listens. `found` is a find_host()
    result to reuse; `pause` (seconds) passes between the Challenge and the
    Join, as on a slow machine. Raises EOFError when refused."""
    keys = keys or Keys()
    instance, tcp_port = found or find_host(own, host, port)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind((own, 0))
    if listen:
        listener.listen(16)
    c, _ = connect(own, host, tcp_port, timeout)
    try:
        time.sleep(pause)
        c.sendall(frame(JOIN, instance + struct.pack("<H", listener.getsockname()[1]) + keys.public))
        w = welcome_parse(wait_for(c, WELCOME))
    except BaseException:
        c.close()
        listener.close()
        raise
    return Joined(c, w.number, w.host_number, w.position, w.machines, w.players, w.grants,
                  keys, instance, tcp_port, host, listener, w.highest)


# --- a member -------------------------------------------------------------

class Member:
    """A joined machine that plays by the rules: it counts its submissions,
    tracks the position of the Entries it has read and acknowledges them,
    four times per `timeout` (T, in seconds) while it waits or pumps."""

    def __init__(self, joined, timeout=4.0):
        self.j = joined
        self.timeout = timeout
        self.c = joined.sock
        self.position = joined.position
        self.count = 0
        self.data = bytearray()
        self.open = True
        self.last_beat = 0.0
        self.held = []  # frames read and not yet taken

    def send(self, data):
        """Sends whole frames (blocking); False once the connection failed."""
        try:
            self.c.setblocking(True)
            self.c.settimeout(30)
            self.c.sendall(data)
        except OSError:
            self.open = False
        return self.open

    def submit(self, kind, payload):
        """Submits an item with the next count; its count."""
        self.count += 1
        self.send(submit(self.count, kind, payload))
        return self.count

    def beat(self):
        self.last_beat = time.monotonic()
        return self.send(heartbeat_member(self.position))

    def beat_if_due(self, timeout=None):
        """A Heartbeat when a quarter of the time-out (seconds) has passed."""
        if time.monotonic() - self.last_beat >= (timeout or self.timeout) / 4:
            self.beat()

    def take(self, wait=0.0):
        """The whole frames that have arrived (waiting up to `wait` seconds
        for some) as (type, payload); an Entry raises the position."""
        if self.held:
            frames, self.held = self.held, []
            return frames
        if self.open:
            try:
                if wait > 0:
                    self.c.settimeout(wait)
                else:
                    self.c.setblocking(False)
                part = self.c.recv(1 << 20)
                if not part:
                    self.open = False
                self.data += part
            except (BlockingIOError, socket.timeout):
                pass
            except OSError:
                self.open = False
        frames, self.position = split_frames(self.data, self.position)
        return frames

    def wait_for(self, kind, timeout=30, seen=None):
        """The payload of the next frame of type `kind` (or Entry of that
        type), beating meanwhile; EOFError on Refused, Bye or a closed
        connection. Frames read past it are kept for the next call."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            frames = self.take(0.05)
            for i, (k, payload) in enumerate(frames):
                got = item_of(k, payload, kind)
                if got is not None:
                    self.held = frames[i + 1:] + self.held
                    return got
                if k in (REFUSED, BYE):
                    raise EOFError("refused" if k == REFUSED else "bye")
                if seen is not None:
                    seen.append((k, payload))
            if not self.open:
                raise EOFError("closed")
            self.beat_if_due()
        raise TimeoutError("no frame %d" % kind)

    def pump(self, seconds):
        """Reads and beats for `seconds` (or until the connection closes or
        the host says Bye or Refused): the frames that came."""
        seen = []
        end = time.monotonic() + seconds
        while time.monotonic() < end and self.open:
            got = self.take(0.05)
            seen += got
            if any(k in (BYE, REFUSED) for k, _ in got):
                break
            self.beat_if_due()
        return seen

    def create_player(self, player_name, token=1):
        """Asks the host for an id and announces the player: its id (0 when
        the host gave none)."""
        self.send(player_request(token, player_name))
        while True:
            got_token, pid = struct.unpack("<II", self.wait_for(PLAYER_ASSIGNED))
            if got_token == token:
                break
        if pid:
            self.submit(PLAYER_CREATED, player_created(pid, player_name))
        return pid


ENTRY_HEAD = b"KVSN" + struct.pack("<BBH", 1, ENTRY, 0)


def last_entry_position(data, start=0):
    """The position of the last whole Entry in `data` (frames read off a
    connection from `start` on), found without parsing every frame; 0 when
    there is none. For crowds of peers that read much and parse little."""
    end = len(data)
    while True:
        i = data.rfind(ENTRY_HEAD, start, end)
        if i < 0:
            return 0
        if i + 20 <= len(data) and i + 12 + struct.unpack_from("<I", data, i + 8)[0] <= len(data):
            return struct.unpack_from("<Q", data, i + 12)[0]
        end = i


def split_frames(data, position):
    """Takes the whole frames off the front of the bytearray `data`, as
    (type, payload), and the position of the last Entry among them (or
    `position`)."""
    frames = []
    while len(data) >= 12:
        length = struct.unpack_from("<I", data, 8)[0]
        if len(data) < 12 + length:
            break
        kind, payload = data[5], bytes(data[12:12 + length])
        del data[:12 + length]
        if kind == ENTRY:
            position = max(position, struct.unpack_from("<Q", payload)[0])
        frames.append((kind, payload))
    return frames, position


class Frames:
    """The whole frames that arrive on a non-blocking connection; position is
    that of the last Entry among them."""

    def __init__(self, c, position=0):
        c.setblocking(False)
        self.c = c
        self.data = bytearray()
        self.open = True
        self.position = position

    def take(self):
        """What has arrived, as (type, payload); self.open turns False at the end."""
        try:
            part = self.c.recv(1 << 20)
            if not part:
                self.open = False
            self.data += part
        except BlockingIOError:
            pass
        except OSError:
            self.open = False
        frames, self.position = split_frames(self.data, self.position)
        return frames

    def send(self, data):
        try:
            self.c.setblocking(True)
            self.c.sendall(data)
        except OSError:
            self.open = False
        finally:
            self.c.setblocking(False)
