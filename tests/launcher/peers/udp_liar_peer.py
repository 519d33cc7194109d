# A UDP peer that answers the program's first datagram with a string whose
# length claims 2 GB, then with a good string. Writes its port to port.txt.
import os, socket, struct

sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sock.bind(("127.0.0.1", 0))
sock.settimeout(30)
with open("port.tmp", "w") as f:
    f.write("%d" % sock.getsockname()[1])
os.rename("port.tmp", "port.txt")

_, sender = sock.recvfrom(65536)
sock.sendto(struct.pack("<i", 0x7FFFFFFF), sender)
sock.sendto(struct.pack("<i", 4) + b"good", sender)
