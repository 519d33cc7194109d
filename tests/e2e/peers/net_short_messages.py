"""Joins the session "Short" as a well-behaved machine with one player, then
sends messages whose payloads are too short for a header, one whose header
names another machine's player, one of type 0, and good ones around them.
Usage: net_short_messages.py HOST_ADDRESS SEARCH_PORT OWN_ADDRESS"""
import struct
import sys
import time

from session_frames import create_player, frame, join_session, wait_for

host, port, own = sys.argv[1], int(sys.argv[2]), sys.argv[3]
c = join_session(own, host, port)
ack = wait_for(c, 4)
host_player = struct.unpack("<I", ack[8:12])[0]
me = create_player(c, "py")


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
