"""Joins the session "Short" as a well-behaved machine with one player, then
submits messages whose payloads are too short for a header, one whose header
names another machine's player, one of type 0, and good ones around them.
Usage: net_short_messages.py HOST_ADDRESS SEARCH_PORT OWN_ADDRESS"""
import struct
import sys

from session_frames import BYE, MESSAGE, Member, connect_and_join, frame, message

host, port, own = sys.argv[1], int(sys.argv[2]), sys.argv[3]
m = Member(connect_and_join(own, host, port), timeout=2.0)
host_player = m.j.players[0].id
me = m.create_player("py")


def say(data):
    m.submit(MESSAGE, message(me, 0, data))


def krmsg(sender, kind, text):
    return struct.pack("<IIB", sender, 0, kind & 255) + text


say(struct.pack("<IIB", me, 0, 5) + b"ok")
say(b"abc")                                   # shorter than the header
say(b"")                                      # nothing at all
say(struct.pack("<II", me, 0))                # header without its type
say(krmsg(host_player, 5, b"forged"))         # names the host's player
say(krmsg(me, 0, b"zero"))                    # type 0 is never delivered
say(krmsg(me, 9, b"last"))
m.pump(1)
m.send(frame(BYE))
m.c.close()
