"""Joins the session "Short" with one player, then asks the host for player
ids REQUESTS times in one burst without reading the answers, and sends the
message "last" after them. It reads what the host sent only once all of it
has gone, until the host leaves.
Usage: net_request_flood.py HOST_ADDRESS SEARCH_PORT OWN_ADDRESS REQUESTS"""
import struct
import sys
import time

from session_frames import create_player, frame, join_session, name

host, port, own, requests = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
# Made before joining: a member that falls silent while it makes them is dropped.
burst = b"".join(frame(7, struct.pack("<I", token) + name("x")) for token in range(2, requests + 2))
c = join_session(own, host, port)
me = create_player(c, "py")

# The host takes the burst at its own pace, however loaded its machine is.
c.settimeout(120)
# A message to all, whose data the program reads as sender, receiver, type and text.
c.sendall(burst + frame(11, struct.pack("<II", me, 0) + struct.pack("<IIB", me, 0, 9) + b"last"))
end = time.monotonic() + 120
try:
    while time.monotonic() < end and c.recv(65536):
        pass
except OSError:
    pass
c.close()
