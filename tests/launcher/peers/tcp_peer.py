# The peer of the launcher socket test: an echo with a greeting, a silence,
# a connection that sends garbage and goes away mid-line, and a client of the
# program's own server. Writes "PORT SERVER_PORT" to ports.txt once listening.
import os, socket, sys, time

listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(2)
spare = socket.socket()
spare.bind(("127.0.0.1", 0))
server_port = spare.getsockname()[1]
spare.close()
with open("ports.tmp", "w") as f:
    f.write("%d %d" % (listener.getsockname()[1], server_port))
os.rename("ports.tmp", "ports.txt")
listener.settimeout(30)

def read_line(conn):
    data = b""
    while not data.endswith(b"\r\n"):
        chunk = conn.recv(1)
        if not chunk:
            break
        data += chunk
    return data[:-2].decode()

conn, _ = listener.accept()
conn.sendall(b"greet\r\n")
conn.sendall(("echo:" + read_line(conn) + "\r\n").encode())
assert read_line(conn) == "silence"
time.sleep(1.0)  # longer than the program's read time-out
conn.close()

conn, _ = listener.accept()
conn.sendall(b"\x00\xff\xfe garbage \x01\r\npartial")
conn.close()

deadline = time.time() + 30
while True:
    try:
        client = socket.create_connection(("127.0.0.1", server_port), timeout=30)
        break
    except OSError:
        if time.time() > deadline:
            sys.exit(1)
        time.sleep(0.05)
client.sendall(b"client\r\n")
print("reply=" + read_line(client))
client.close()
