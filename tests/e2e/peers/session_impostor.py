"""A machine that dials the host again and again in the name of the member of
the test (the first member its Welcome lists), as a member does after a cut,
from an address that may be the member's own (a program on the same
computer, a player behind the same NAT): with a proof made with its own key,
with a proof of its own number that it replays from an earlier Challenge,
and with its own proof given for the member's number. It joins the game
first, from an address of its own, to learn the member's number, and stays
in it. Should the host take a Redial, it submits there a message from the
member's player that says "forged". It touches READY_FILE once it has
tried each way once and keeps on until READY_FILE.joined appears or 60
seconds pass, then prints tries=, taken=1 when the host took one and
forged=1 when it sent the forgery.
Usage: session_impostor.py HOST_ADDRESS SEARCH_PORT FROM_ADDRESS READY_FILE TIMEOUT_MS"""
import os
import struct
import sys
import time

from session_frames import (ENTRY, MESSAGE, PLAYER_CREATED, REDIAL, RESUMED, Keys, Member, connect,
                            connect_and_join, entry_parse, frame, message, proof, read_frame, submit)

host, port, impostor_address, ready_file = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
timeout = int(sys.argv[5]) / 1000.0
own = host.rsplit(".", 1)[0] + ".240"

me = Member(connect_and_join(own, host, port), timeout)
instance = me.j.instance
victim = min(m.number for m in me.j.machines if m.number not in (me.j.host_number, me.j.number))
victims_player = next((p.id for p in me.j.players if p.machine == victim), 0)
wrong = Keys()
old_nonce = None


def attempt(way):
    """One Redial in the victim's name: None, or when the host took it the
    connection and the last count it had from the victim."""
    global old_nonce
    c, nonce = connect(impostor_address, host, me.j.tcp_port)
    if way == 0:
        signature = proof(wrong, instance, nonce, REDIAL, victim, me.j.host_number)
    elif way == 1:
        # Its own valid proof, made for another Challenge.
        if old_nonce is None:
            old_nonce = nonce
        signature = proof(me.j.keys, instance, old_nonce, REDIAL, victim, me.j.host_number)
        old_nonce = nonce
    else:
        signature = proof(me.j.keys, instance, nonce, REDIAL, me.j.number, me.j.host_number)
    c.sendall(frame(REDIAL, instance + struct.pack("<IQ", victim, me.position) + signature))
    try:
        kind, payload = read_frame(c)
    except (OSError, EOFError):
        kind = None
    if kind == RESUMED:
        return c, struct.unpack_from("<I", payload)[0]
    c.close()
    return None


tries = 0
taken = None
forged = False
end = time.monotonic() + 60
while not os.path.exists(ready_file + ".joined") and time.monotonic() < end:
    for k, payload in me.take(0.02):
        if k == ENTRY:
            e = entry_parse(payload)
            if e.type == PLAYER_CREATED and e.origin == victim and not victims_player:
                victims_player = struct.unpack_from("<I", e.payload)[0]
    me.beat_if_due()
    if not taken:
        try:
            taken = attempt(tries % 3)
        except (OSError, EOFError):
            pass
        tries += 1
        if tries == 3:
            with open(ready_file + ".part", "w"):
                pass
            os.rename(ready_file + ".part", ready_file)
        time.sleep(0.05)
    elif not forged and victims_player:
        taken[0].sendall(submit(taken[1] + 1, MESSAGE, message(victims_player, 0, b"forged")))
        forged = True
print("tries=%d" % tries)
print("taken=%d" % (taken is not None))
print("forged=%d" % forged)
