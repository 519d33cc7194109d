"""Machines from many addresses that each join, send the header of a frame
of the largest size and then one byte of it a second, for as long as the
host keeps them: frames that never finish. It joins them one at a time and
stops at the first join that fails; once the last has begun its frame it
touches READY_FILE. It prints joined=, the machines that got in, and
closed=, those whose connection the host closed, once every one is closed
or LIMIT_S seconds pass.
Usage: session_stalled_frames.py HOST_ADDRESS SEARCH_PORT MACHINES ADDRESSES READY_FILE TIMEOUT_MS LIMIT_S"""
import os
import resource
import select
import socket
import struct
import sys
import time

from session_frames import find_host, frame, wait_for

host, port, count, addresses, ready_file = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
timeout = int(sys.argv[6]) / 1000.0
limit = float(sys.argv[7])
prefix = host.rsplit(".", 1)[0]
JOIN, WELCOME, LATER = 1, 2, 0x7E

soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))

open_links = []
closed = 0
last_byte = time.monotonic()


def trickle():
    """Drops what the host sent, notes closed connections and, once a
    second, sends each open one the next byte of its frame."""
    global closed, last_byte
    for c in list(open_links):
        try:
            while c.recv(1 << 16):
                pass
            # An empty read: the host closed it.
            open_links.remove(c)
            closed += 1
            continue
        except BlockingIOError:
            pass
        except OSError:
            open_links.remove(c)
            closed += 1
            continue
    if time.monotonic() - last_byte >= 1:
        last_byte = time.monotonic()
        for c in open_links:
            try:
                c.send(b"\x5a")
            except OSError:
                pass


instance, tcp_port = find_host(prefix + ".240", host, port)
joined = 0
for n in range(count):
    c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    c.bind(("%s.%d" % (prefix, 20 + n % addresses), 0))
    c.settimeout(2 * timeout)
    try:
        c.connect((host, tcp_port))
        c.sendall(frame(JOIN, instance + struct.pack("<H", 9)))
        # The others keep trickling while this one waits for its welcome.
        waiting = select.poll()
        waiting.register(c, select.POLLIN)
        end = time.monotonic() + 2 * timeout
        while not waiting.poll(20) and time.monotonic() < end:
            trickle()
        wait_for(c, WELCOME)
    except (OSError, EOFError):
        c.close()
        break
    joined += 1
    c.setblocking(False)
    c.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    # A frame of the largest size, of a type the host skips once whole.
    c.send(b"KVSN" + struct.pack("<BBHI", 1, LATER, 0, 1 << 20) + b"\x5a")
    open_links.append(c)
    trickle()

with open(ready_file + ".part", "w") as f:
    f.write("stalling")
os.rename(ready_file + ".part", ready_file)
end = time.monotonic() + limit
while open_links and time.monotonic() < end:
    trickle()
    time.sleep(0.05)
print("joined=%d" % joined)
print("closed=%d" % closed)
