"""Three TCP clients of io_tcp_server, connected at once: each sends its name
as a line and reads the answer, then waits for the server to close it.
Writes what it saw to peer_report.txt."""
import os
import socket
import sys
import time

port = int(sys.argv[1])
clients = []
deadline = time.monotonic() + 60
while len(clients) < 3 and time.monotonic() < deadline:
    c = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    c.settimeout(60)
    try:
        c.connect(("127.0.0.1", port))
        clients.append(c)
    except OSError:
        c.close()
        time.sleep(0.05)

report = []
for i, c in enumerate(clients):
    c.sendall(b"client%d\r\n" % i)
for i, c in enumerate(clients):
    data = b""
    while not data.endswith(b"\n"):
        part = c.recv(100)
        if not part:
            break
        data += part
    report.append("reply%d=%s" % (i, data.decode(errors="replace").strip()))
for i, c in enumerate(clients):
    try:
        closed = c.recv(100) == b""
    except ConnectionResetError:
        closed = True
    report.append("closed%d=%d" % (i, closed))
    c.close()

with open("peer_report.txt.tmp", "w") as f:
    f.write("\n".join(report) + "\n")
os.replace("peer_report.txt.tmp", "peer_report.txt")
