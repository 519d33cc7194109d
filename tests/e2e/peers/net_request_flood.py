"""Joins the session "Short" with one player, then asks the host for player
ids REQUESTS times in one burst without reading the answers, and submits the
message "last" after them. It reads what the host sent only once all of it
has gone, until the host leaves.
Usage: net_request_flood.py HOST_ADDRESS SEARCH_PORT OWN_ADDRESS REQUESTS"""
import struct
import sys

from session_frames import MESSAGE, Member, connect_and_join, message, player_request, submit

host, port, own, requests = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
# Made before joining: a member that falls silent while it makes them is dropped.
burst = b"".join(player_request(token, "x") for token in range(2, requests + 2))
m = Member(connect_and_join(own, host, port), timeout=2.0)
me = m.create_player("py")

# The host takes the burst at its own pace, however loaded its machine is.
m.c.setblocking(True)
m.c.settimeout(120)
# A message to all, whose data the program reads as sender, receiver, type and text.
m.count += 1
m.c.sendall(burst + submit(m.count, MESSAGE, message(me, 0, struct.pack("<IIB", me, 0, 9) + b"last")))
m.pump(120)
m.c.close()
