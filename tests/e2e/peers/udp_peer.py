"""UDP peer of io_udp: records the three datagrams it receives, then answers
with 1000 bytes of ints, a short text, an empty datagram, a string whose
length lies and a good string. Writes its port to port.txt and what it saw
to peer_report.txt."""
import os
import socket
import struct


def write_atomic(name, text):
    with open(name + ".tmp", "w") as f:
        f.write(text)
    os.replace(name + ".tmp", name)


sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sock.bind(("127.0.0.1", 0))
sock.settimeout(60)
write_atomic("port.txt", "%d\r\n" % sock.getsockname()[1])

report = []
sender = None
for i in range(3):
    data, sender = sock.recvfrom(65536)
    report.append("datagram%d=%s" % (i, data.hex()))

sock.sendto(struct.pack("<250i", *range(250)), sender)
sock.sendto(b"second", sender)
sock.sendto(b"", sender)
sock.sendto(struct.pack("<i", 0x7FFFFFFF) + b"zz", sender)
sock.sendto(struct.pack("<i", 5) + b"after", sender)
write_atomic("peer_report.txt", "\n".join(report) + "\n")
