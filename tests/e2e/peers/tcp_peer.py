"""Scripted TCP peer for io_tcp_peer: typed values, a silence, a string with an
overlong length followed by a close, and a close while the program writes.
Writes its port to port.txt and what it saw to peer_report.txt."""
import os
import socket
import struct
import time


def write_atomic(name, text):
    with open(name + ".tmp", "w") as f:
        f.write(text)
    os.replace(name + ".tmp", name)


def recv_exact(conn, n):
    data = b""
    while len(data) < n:
        part = conn.recv(n - len(data))
        if not part:
            break
        data += part
    return data


server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", 0))
server.listen(5)
server.settimeout(60)
write_atomic("port.txt", "%d\r\n" % server.getsockname()[1])
report = []

conn, _ = server.accept()
conn.settimeout(60)
conn.sendall(struct.pack("<BHif", 200, 40000, -7, -2.25) + struct.pack("<i", 2) + b"py" + b"from python\r\n")
reply = recv_exact(conn, 4 + 4 + 5 + 4)
report.append("reply=" + reply.hex())
start = time.monotonic()
try:
    rest = conn.recv(100)
except ConnectionResetError:
    rest = b""
report.append("silence_ms=%d" % int((time.monotonic() - start) * 1000))
report.append("after_silence=" + rest.hex())
conn.close()

conn, _ = server.accept()
conn.sendall(struct.pack("<i", 0x7FFFFFF0) + b"abc")
conn.close()

conn, _ = server.accept()
conn.sendall(b"x")
conn.close()

write_atomic("peer_report.txt", "\n".join(report) + "\n")
