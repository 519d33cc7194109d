"""A member of a fault run's game that plays by the rules until it does not.
It finds the host at HOST_ADDRESS (search port SEARCH_PORT), joins from
OWN_ADDRESS, makes a player, acknowledges what the host numbers, redials a
host that cut it off and follows the successor when the host goes (when it
would be the successor itself it leaves: it cannot host). Then, by MODE,
DELAY seconds after it started:
- forbidden:entry, forbidden:granted, forbidden:message: sends a frame a
  member may not send: an Entry it numbered itself, a PlayerGranted to
  number, or a Message from the host's player; dropped, it redials as if
  cut off, and must be refused,
- deaf: reads nothing and acknowledges nothing from the start, and sends
  heartbeats that say so,
- nofollow: never follows a new host; as the successor it takes the
  others' Follow and never answers,
- requestflood: asks the host for 200000 player ids in one go, reading the
  answers meanwhile,
- crowd: keeps 8 joined connections (two from each of 4 addresses of its
  own), each sending all but the last byte of a frame of 1 MiB, and joins
  again with each that is dropped (the host it finds among the machines it
  knew),
- impostor: over and over dials the host with a Redial, and the successor
  with a Follow, each in the name of another machine of the game but proved
  with its own key, from addresses of its own.
A host or successor that takes such a proof breaks the game's promise: the
line that tells it starts with "FAULT ".
These modes act when the host goes, whatever DELAY says:
- heir:wait, heir:back, heir:refused: joined as the first member after the
  host, it is the successor; it never follows nor takes over, but answers
  every Follow with that answer (wait: again every T/4, on and on),
- liar:short, liar:forged, liar:count, liar:left: follows the successor
  with a position 1000 above its own, and answers the new host's
  TailRequest with nothing but TailEnd, or with Entries of its own making:
  a Message in the name of each other machine's player (its text names
  that machine, as its first message), counted after that machine's last;
  a Message of its own counted 1,000,000 in each other machine's name; the
  MachineLeft of an honest member,
- gatherflood: follows the successor and, before its TailEnd, sends it
  Submits of 1 MiB (Messages from its player) for 2 T.
The messages it sends as itself start with NAME (default "forged"), as a
machine of the run names itself in its messages. It says Bye and ends when
STOP_FILE appears, or after 10 minutes, writing what became of it to stdout.
Usage: session_chaos_member.py HOST_ADDRESS SEARCH_PORT OWN_ADDRESS MODE DELAY TIMEOUT_MS STOP_FILE [NAME]"""
import os
import struct
import sys
import threading
import time

from session_frames import (BACK, BYE, CHALLENGE, ENTRY, FOLLOW, FOLLOWED, HEARTBEAT, MACHINE_JOINED, MACHINE_LEFT,
                            MAX_PAYLOAD, MESSAGE, MOVED, NOT_HELD, PLAYER_ASSIGNED, PLAYER_CREATED, PLAYER_GRANTED,
                            REDIAL, REFUSED, RESUMED, SEAL, SUBMIT, TAIL_END, TAIL_REQUEST, TAKEN, WAIT, Frames, Member,
                            connect, connect_and_join, entry, entry_parse, find_host, follow, followed_parse, frame,
                            heartbeat_member, heartbeat_parse, machine_joined_parse, message, player_created,
                            player_request, proof, read_frame, read_name, redial, seal_parse, submit)

host_address, port, own, mode = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
delay, timeout, stop_file = float(sys.argv[5]), int(sys.argv[6]) / 1000.0, sys.argv[7]
own_name = sys.argv[8] if len(sys.argv) > 8 else "forged"
started = time.monotonic()
# Addresses of its own beside OWN_ADDRESS, for a crowd or for strangers.
others_base = own.rsplit(".", 1)[0] + "."


def say(text):
    print(text, flush=True)


def stopping():
    return os.path.exists(stop_file) or time.monotonic() - started > 600


def acting():
    return time.monotonic() - started >= delay


def answer_of(c, seconds):
    """The first frame on blocking `c` within `seconds` as (type, payload);
    None when it closed or stayed silent."""
    c.settimeout(max(0.05, seconds))
    try:
        return read_frame(c)
    except (OSError, EOFError):
        return None


def send_now(c, data):
    """Sends `data` if it fits at once: a word to a peer that may not read."""
    try:
        c.setblocking(False)
        c.send(data)
    except OSError:
        pass


class Player:
    """The rule-abiding member: the game as the sequence gave it (machine
    number -> Machine), its submissions not yet settled, and its host."""

    def __init__(self, joined):
        self.m = Member(joined, timeout)
        self.me = joined.number
        self.host = joined.host_number
        self.machines = {mc.number: mc for mc in joined.machines}
        self.host_players = [p.id for p in joined.players if p.machine == joined.host_number]
        self.outbox = []      # (count, Submit frame) above the settled count
        self.heard = time.monotonic()
        self.gone = None      # why it is out of the game
        self.assigned = []    # (token, id) of the answers to its requests
        self.rounds = 0       # of an impostor's dialing
        # Above the settled position: (position, Entry frame) of what it
        # delivered and (last position, Seal frame) of the host's seals, in
        # the order they came.
        self.tail = []
        self.sealed = 0       # the last position its seals cover
        self.player = 0       # its own player's id
        self.players = {pl.id: (pl.machine, pl.name) for pl in joined.players}
        self.counts = {}      # origin -> the last count of it that came
        self.lost = None      # the host it last followed away from
        self.claim = 0        # how far above its position its Follow claims to be
        self.acts = 0         # what a rule-breaker of the hand-over did: answers, Entries made up, Submits

    def submit(self, kind, payload):
        self.m.count += 1
        data = submit(self.m.count, kind, payload)
        self.outbox.append((self.m.count, data))
        self.m.send(data)

    def pump(self):
        """Reads what came and beats: the frames that are not Entries or
        heartbeats."""
        rest = []
        for kind, payload in self.m.take(0.05):
            self.heard = time.monotonic()
            if kind == PLAYER_ASSIGNED:
                self.assigned.append(struct.unpack_from("<II", payload))
            elif kind == SEAL:
                s = seal_parse(payload)
                if s.previous == bytes(32) and (s.last, frame(SEAL, payload)) not in self.tail:
                    # A new host's first seal: its chain starts afresh.
                    self.tail = [t for t in self.tail if t[1][5] != SEAL]
                    self.sealed = 0
                if s.last > self.sealed:
                    self.sealed = s.last
                    self.tail.append((s.last, frame(SEAL, payload)))
            elif kind == ENTRY:
                e = entry_parse(payload)
                self.tail.append((e.position, frame(ENTRY, payload)))
                self.counts[e.origin] = max(self.counts.get(e.origin, 0), e.count)
                if e.type == PLAYER_CREATED:
                    pid, player_name = struct.unpack_from("<I", e.payload)[0], read_name(e.payload, 4)[0]
                    self.players[pid] = (e.origin, player_name)
                elif e.type == MACHINE_JOINED:
                    mc = machine_joined_parse(e.payload)
                    self.machines[mc.number] = mc
                elif e.type == MACHINE_LEFT:
                    gone = struct.unpack_from("<I", e.payload)[0]
                    self.machines.pop(gone, None)
                    self.players = {pid: pl for pid, pl in self.players.items() if pl[0] != gone}
            elif kind == HEARTBEAT:
                fields = heartbeat_parse(payload)
                if len(fields) == 3:
                    self.outbox = [o for o in self.outbox if o[0] > fields[2]]
                    # The newest seal stays, to bear out its position.
                    newest = max((t for t in self.tail if t[1][5] == SEAL), default=None)
                    self.tail = [t for t in self.tail if t[0] > fields[1] or t is newest]
            elif kind == TAIL_REQUEST:
                self.m.send(self.tail_answer(struct.unpack_from("<Q", payload)[0]))
            else:
                rest.append((kind, payload))
        if self.m.open:
            self.m.beat_if_due()
        return rest

    def shown(self):
        """The position its tail bears out: its newest seal and the Entries
        above it."""
        delivered = max([t[0] for t in self.tail if t[1][5] == ENTRY], default=0)
        sealed = self.sealed if any(t[1][5] == SEAL for t in self.tail) else 0
        return min(self.m.position, max(sealed, delivered))

    def tail_answer(self, start):
        """A new host brings the others up from what it delivered."""
        return b"".join(t[1] for t in self.tail if t[0] > start) + frame(TAIL_END)

    def gathered(self):
        """Its outbox sent to the new host: the gathering may end."""
        self.m.send(frame(TAIL_END))

    def create_player(self, player_name):
        """Asks for an id (token 1) and announces the player: its id, or 0.
        It reads on meanwhile, as pump() does, so that it misses no machine
        that joins."""
        self.m.send(player_request(1, player_name))
        end = time.monotonic() + 10 * timeout
        while time.monotonic() < end and self.m.open:
            self.pump()
            for token, pid in self.assigned:
                if token == 1:
                    if pid:
                        self.submit(PLAYER_CREATED, player_created(pid, player_name))
                        self.player = pid
                    return pid
        return 0

    def stay(self, rest):
        """Redials or follows a host that went, after `rest` was read: False
        once it is out of the game."""
        if self.gone is not None:
            return False
        if any(k == REFUSED for k, _ in rest):
            self.gone = "refused by the host"
        elif any(k == BYE for k, _ in rest):
            self.follow()
        elif not self.m.open or time.monotonic() - self.heard > timeout:
            got = "failed" if self.m.open else self.redial(timeout)
            if got == "refused":
                self.gone = "refused by the host it redialed"
            elif got == "failed":
                self.follow()
        return self.gone is None

    def redial(self, seconds):
        """Redials the host every T/8 for up to `seconds`: taken, refused or failed."""
        mc = self.machines.get(self.host)
        end = time.monotonic() + seconds
        while mc is not None and time.monotonic() < end and not stopping():
            try:
                c, nonce = connect(own, mc.address, mc.port, timeout=timeout)
                c.sendall(redial(self.m.j.keys, self.m.j.instance, nonce, self.me, self.host, self.m.position))
            except (OSError, EOFError):
                time.sleep(timeout / 8)
                continue
            got = answer_of(c, timeout)
            if got is not None and got[0] == RESUMED:
                self.go_on(c, b"", struct.unpack_from("<I", got[1])[0])
                say("redialed host=%d at %.1f s" % (self.host, time.monotonic() - started))
                return "taken"
            c.close()
            if got is not None and got[0] == REFUSED:
                return "refused"
            time.sleep(timeout / 8)
        return "failed"

    def go_on(self, c, data, settled_count, following=False):
        """Goes on with its host through `c` (`data` read from it already):
        sends its submissions above `settled_count` again, in order."""
        try:
            self.m.c.close()
        except OSError:
            pass
        self.m.c = c
        self.m.open = True
        self.m.data = bytearray(data)
        self.heard = time.monotonic()
        self.outbox = [o for o in self.outbox if o[0] > settled_count]
        for _, frame_data in self.outbox:
            self.m.send(frame_data)
        if following:
            # The new host gathers every follower's outbox to its end.
            self.gathered()

    def follow(self):
        """Follows the lowest machine of the game but the lost host, passing
        over each that does not take it within T."""
        lost = self.lost = self.host
        passed = set()
        while not stopping():
            below = sorted(n for n in self.machines if n != lost and n not in passed)
            if not below or below[0] == self.me:
                self.gone = "the successor itself, which cannot host"
                return
            to = below[0]
            mc = self.machines[to]
            try:
                c, nonce = connect(own, mc.address, mc.port, timeout=timeout)
                c.sendall(follow(self.m.j.keys, self.m.j.instance, nonce, self.me, to, lost,
                                 self.shown() + self.claim))
            except (OSError, EOFError):
                passed.add(to)
                continue
            f = Frames(c, self.m.position)
            answer = None
            end = time.monotonic() + timeout
            beat = 0.0
            while time.monotonic() < end and f.open and answer in (None, WAIT):
                for kind, payload in f.take():
                    if kind == FOLLOWED and answer in (None, WAIT):
                        answer = followed_parse(payload)[0]
                        if answer == WAIT:
                            # Its successor waits for one below it.
                            end = time.monotonic() + 3 * timeout
                if time.monotonic() >= beat:
                    f.send(heartbeat_member(self.m.position))
                    beat = time.monotonic() + timeout / 4
                time.sleep(0.02)
            if answer == TAKEN:
                if self.m.open:
                    send_now(self.m.c, frame(MOVED, struct.pack("<I", to)))
                self.host = to
                c.setblocking(True)
                self.go_on(c, f.data, 0, following=True)
                say("followed=%d at %.1f s" % (to, time.monotonic() - started))
                return
            c.close()
            if answer == BACK:
                if self.redial(timeout / 8) != "taken":
                    self.gone = "sent back to a host it could not redial"
                return
            if answer == NOT_HELD:
                self.gone = "not held by the successor"
                return
            passed.add(to)


# --- deaf: it joins, and then hears nothing ---------------------------------

def deaf():
    j = connect_and_join(own, host_address, port, timeout=timeout * 2)
    say("joined=%d deaf" % j.number)
    j.sock.setblocking(False)
    dropped = False
    while not stopping() and not dropped:
        try:
            j.sock.send(heartbeat_member(j.position))
        except BlockingIOError:
            pass
        except OSError:
            dropped = True
        time.sleep(timeout / 4)
    say("end deaf dropped=%d at %.1f s" % (dropped, time.monotonic() - started))


# --- crowd: joined connections that each hold a frame unfinished ------------

UNFINISHED = frame(SUBMIT, bytes((1 << 20) - 12))[:-1]


def join_somewhere(address, known):
    """Joins from `address` the host it finds first among the `known`
    addresses: the Joined, with the host's address."""
    for target in known:
        try:
            found = find_host(address, target, port, tries=2)
        except SystemExit:
            continue
        return connect_and_join(address, target, port, found=found, timeout=timeout * 2)._replace(host=target)
    raise EOFError("no host found")


def crowd():
    known = [host_address]
    joins = drops = failures = 0
    slots = [None] * 8   # [connection, bytes of the frame sent] per slot
    while not stopping():
        if not acting():
            time.sleep(0.05)
            continue
        for i, slot in enumerate(slots):
            if slot is None:
                try:
                    j = join_somewhere(others_base + str(150 + i // 2), known)
                except (OSError, EOFError):
                    failures += 1
                    continue
                joins += 1
                known = [j.host] + [mc.address for mc in j.machines if mc.address != j.host]
                j.sock.setblocking(False)
                slots[i] = [j.sock, 0]
                continue
            c, sent = slot
            alive = True
            try:
                while c.recv(1 << 20):
                    pass
                alive = False
            except BlockingIOError:
                pass
            except OSError:
                alive = False
            if alive and sent < len(UNFINISHED):
                try:
                    slot[1] += c.send(UNFINISHED[sent:sent + (1 << 16)])
                except BlockingIOError:
                    pass
                except OSError:
                    alive = False
            if not alive:
                c.close()
                slots[i] = None
                drops += 1
        time.sleep(0.02)
    for slot in slots:
        if slot is not None:
            slot[0].close()
    say("end crowd joins=%d drops=%d failed_joins=%d" % (joins, drops, failures))


# --- impostor: proofs made with the wrong key --------------------------------

def dial_as(address, target, make):
    """A stranger's connection from `address` to `target` (a Machine) that
    sends `make(nonce)`: the answer as (type, payload), or None."""
    try:
        c, nonce = connect(address, target.address, target.port, timeout=timeout)
    except (OSError, EOFError):
        return None
    try:
        c.sendall(make(nonce))
        return answer_of(c, timeout * 1.5)
    except OSError:
        return None
    finally:
        c.close()


def impostor(p):
    """Strangers dialing beside the member `p`, while it plays on."""
    keys, instance = p.m.j.keys, p.m.j.instance
    k = 0
    while not stopping() and p.gone is None:
        k += 1
        p.rounds = k
        host = p.machines.get(p.host)
        others = sorted(n for n in list(p.machines) if n not in (p.host, p.me))
        if host is None or not others:
            time.sleep(timeout / 2)
            continue
        address = others_base + str(150 + k % 16)
        victim = others[k % len(others)]
        got = dial_as(address, host, lambda nonce: frame(
            REDIAL, instance + struct.pack("<IQ", victim, p.m.position)
            + proof(keys, instance, nonce, REDIAL, victim, host.number)))
        if got is not None and got[0] == RESUMED:
            say("FAULT the host (machine %d) took a Redial in the name of machine %d proved with another key" %
                (host.number, victim))
        heir = p.machines.get(others[0])
        victim = others[1 + k % (len(others) - 1)] if len(others) > 1 else host.number
        got = heir and dial_as(address, heir, lambda nonce: frame(
            FOLLOW, instance + struct.pack("<IIQ", victim, host.number, p.m.position)
            + proof(keys, instance, nonce, FOLLOW, victim, heir.number)))
        if got and got[0] == FOLLOWED and followed_parse(got[1])[0] == TAKEN:
            say("FAULT machine %d took a Follow in the name of machine %d proved with another key" %
                (heir.number, victim))
        time.sleep(timeout / 2)


# --- the hand-over: a successor, a tail and a gathering of its own ----------

def own_text(sender, serial, size):
    """A message's data as the net game sends one (sender, to all, type 1),
    its text naming this peer as a machine of the run names itself."""
    return struct.pack("<IIB", sender, 0, 1) + ("%s|%d|" % (own_name, serial)).encode().ljust(size, b".")


def heir(answer):
    """Joined first after the host, the successor: plays by the rules while
    the host lasts, never follows nor takes over, and answers every Follow
    (or Redial) with `answer`; "wait" again every T/4, as long as the
    follower stays."""
    p = Player(connect_and_join(own, host_address, port, listen=True, timeout=timeout * 2))
    player = p.create_player("x%d" % p.me)
    say("joined=%d player=%d host=%d heir" % (p.me, player, p.host))
    listener = p.m.j.listener
    listener.setblocking(False)
    followers = []  # [Frames, when to answer next (None: not asked yet)]
    while not stopping():
        rest = p.pump()
        if p.gone is None and (not p.m.open or any(k in (BYE, REFUSED) for k, _ in rest)
                               or time.monotonic() - p.heard > timeout):
            p.gone = "lost the host"
            say("lost the host at %.1f s" % (time.monotonic() - started))
        try:
            while True:
                c, _ = listener.accept()
                c.setblocking(True)
                c.settimeout(1)
                c.sendall(frame(CHALLENGE, os.urandom(32)))
                followers.append([Frames(c), None])
        except OSError:
            pass
        now = time.monotonic()
        for f in followers:
            if any(k in (FOLLOW, REDIAL) for k, _ in f[0].take()) and f[1] is None:
                f[1] = now
            if f[1] is not None and now >= f[1]:
                f[0].send(frame(FOLLOWED, struct.pack("<BQ", answer, p.m.position)))
                p.acts += 1
                f[1] = now + timeout / 4 if answer == WAIT else float("inf")
        followers[:] = [f for f in followers if f[0].open]
        if not p.m.open:
            time.sleep(0.02)
    if p.m.open:
        send_now(p.m.c, frame(BYE))
    say("end heir answer=%d answers=%d gone=%s at %.1f s" % (answer, p.acts, p.gone, time.monotonic() - started))


class Liar(Player):
    """Follows with a position 1000 above its own, so that the new host asks
    it for the tail, and answers with a tail of its own making."""

    def __init__(self, joined, variant):
        super().__init__(joined)
        self.variant = variant
        self.claim = 1000

    def tail_answer(self, start):
        say("asked for the tail from %d at %.1f s" % (start, time.monotonic() - started))
        self.acts += 1
        if self.variant == "short":
            return frame(TAIL_END)
        position = max(start, self.m.position)
        made = []
        for origin, count, kind, payload in self.made_up():
            position += 1
            made.append(entry(position, origin, count, kind, payload))
        self.acts += len(made)
        say("made up %d Entries (%s) at %.1f s" % (len(made), self.variant, time.monotonic() - started))
        return b"".join([t[1] for t in self.tail if t[0] > start] + made) + frame(TAIL_END)

    def made_up(self):
        """(origin, count, type, payload) of each Entry it makes up."""
        others = sorted(n for n in self.machines if n not in (self.me, self.lost))
        if self.variant == "forged":
            # Each other machine's players speak again, their text their
            # machine's first message; counted after that machine's last.
            counts = dict(self.counts)
            for pid, (machine, player_name) in sorted(self.players.items()):
                if machine != self.me and machine in counts:
                    counts[machine] += 1
                    data = struct.pack("<IIB", pid, 0, 1) + (player_name + "|1|").encode().ljust(48, b".")
                    yield machine, counts[machine], MESSAGE, message(pid, 0, data)
        elif self.variant == "count":
            # Its own message, but counted far ahead in another's name: the
            # rest of that machine's items would look old.
            for n in others + ([self.lost] if self.lost is not None else []):
                yield n, 1000000, MESSAGE, message(self.player, 0, own_text(self.player, 0, 48))
        elif self.variant == "left":
            # An honest member, and not the new host, leaves by its word.
            members = [n for n in others if n != self.host] or others
            if members and self.lost is not None:
                yield (self.lost, self.counts.get(self.lost, 0) + 1, MACHINE_LEFT,
                       struct.pack("<I", members[-1]))


class GatherFlood(Player):
    """Follows, and floods the new host with Submits of 1 MiB (messages from
    its player, in count order) for 2 T before its TailEnd."""
    SUBMITS = 48  # at most: what an honest outbox may hold, and more than a gathering

    def gathered(self):
        text = own_text(self.player, 0, MAX_PAYLOAD - 5 - 8 - 9)
        item = struct.pack("<B", MESSAGE) + message(self.player, 0, text)
        end = time.monotonic() + 2 * timeout
        while time.monotonic() < end and self.acts < self.SUBMITS and self.m.open:
            self.m.count += 1
            self.m.send(frame(SUBMIT, struct.pack("<I", self.m.count) + item))
            self.acts += 1
        say("flooded %d Submits of 1 MiB at %.1f s" % (self.acts, time.monotonic() - started))
        self.m.send(frame(TAIL_END))


# --- the rule-abiding member and the rules it breaks -------------------------

def chaos_message(sender):
    """A message as the net game sends one (sender, to all, type 1) whose
    text names no machine of the run."""
    return message(sender, 0, struct.pack("<IIB", sender, 0, 1) + b"forged|1|".ljust(48, b"."))


def forbidden(p, player, variant):
    if variant == "entry":
        return entry(p.m.position + 1, p.me, p.m.count + 1, MESSAGE, chaos_message(player))
    if variant == "granted":
        return submit(p.m.count + 1, PLAYER_GRANTED, struct.pack("<II", (p.me << 20) | 0xFFFF, p.me))
    return submit(p.m.count + 1, MESSAGE, chaos_message(p.host_players[0] if p.host_players else 1))


def take_followers(listener, followers):
    """A member that never follows, as the successor: it takes Follows and
    never answers them."""
    try:
        while True:
            c, _ = listener.accept()
            c.setblocking(True)
            c.settimeout(1)
            c.sendall(frame(CHALLENGE, os.urandom(32)))
            followers.append(Frames(c))
    except OSError:
        pass
    for f in followers:
        f.take()
    followers[:] = [f for f in followers if f.open]


def member(variant):
    kind = {"liar": Liar, "gatherflood": GatherFlood}.get(mode.split(":")[0], Player)
    joined = connect_and_join(own, host_address, port, listen=True, timeout=timeout * 2)
    p = kind(joined, variant) if kind is Liar else kind(joined)
    player = p.create_player("x%d" % p.me)
    say("joined=%d player=%d host=%d" % (p.me, player, p.host))
    listener = p.m.j.listener
    listener.setblocking(False)
    followers = []
    acted = False
    flood = []
    while not stopping():
        rest = p.pump()
        if mode == "nofollow":
            take_followers(listener, followers)
            if p.gone is None and (not p.m.open or any(k in (BYE, REFUSED) for k, _ in rest)
                                   or time.monotonic() - p.heard > timeout):
                p.gone = "never follows"
                say("lost the host at %.1f s: it does not follow" % (time.monotonic() - started))
        else:
            if not p.stay(rest):
                break
            # A machine that takes it for the successor while it still hears
            # the host finds nothing there.
            try:
                listener.accept()[0].close()
            except OSError:
                pass
        if not acting() or p.gone is not None:
            continue
        if not acted:
            acted = True
            if mode.startswith("forbidden"):
                p.m.send(forbidden(p, player, variant))
                say("broke_rule=%s at %.1f s" % (mode, time.monotonic() - started))
            elif mode == "requestflood":
                requests = [player_request(token, "r") for token in range(2, 200002)]
                flood = [b"".join(requests[i:i + 8192]) for i in range(0, len(requests), 8192)]
            elif mode == "impostor":
                threading.Thread(target=impostor, args=(p,), daemon=True).start()
        if flood and p.m.open:
            # In whole frames, as the host takes them, while its answers are read.
            p.m.send(flood.pop(0))
    if p.m.open:
        send_now(p.m.c, frame(BYE))
    granted = sum(1 for token, pid in p.assigned if pid and token > 1)
    say("end %s host=%d granted=%d refused_ids=%d impostor_rounds=%d gone=%s at %.1f s" %
        (mode, p.host, granted, sum(1 for _, pid in p.assigned if not pid), p.rounds, p.gone,
         time.monotonic() - started))
    if kind is not Player:
        say("acts=%d" % p.acts)


if mode == "deaf":
    deaf()
elif mode == "crowd":
    crowd()
elif mode in ("nofollow", "requestflood", "impostor", "gatherflood") or mode.startswith(("forbidden:", "liar:")):
    member(mode.split(":")[1] if ":" in mode else "")
elif mode.startswith("heir:"):
    heir({"wait": WAIT, "back": BACK, "refused": NOT_HELD}[mode.split(":")[1]])
else:
    raise SystemExit("unknown mode " + mode)
