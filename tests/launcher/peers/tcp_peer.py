# The peer of the launcher socket test: an echo with a greeting, a silence,
# a connection that sends garbage and goes away mid-line, and a client of the
# program's own server. Writes "PORT SERVER_PORT" to ports.txt once listening.
import os, random, socket, sys, time

listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(2)


def spare_port():
    """A free port below the range from which the kernel hands out ports of
    its own choosing, so that no socket of another test that binds port 0
    takes it before the program listens on it."""
    with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
        first_ephemeral = max(10001, int(f.read().split()[0]))
    while True:
        port = random.randrange(10000, first_ephemeral)
        with socket.socket() as probe:
            try:
                probe.bind(("127.0.0.1", port))
                return port
            except OSError:
                pass


server_port = spare_port()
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
