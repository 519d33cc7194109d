"""The machines of a fault run: net_chaos programs in folders of their own,
each on its own loopback address, driven through command files; the faults
done to them from outside (signals, cut connections); the rule-breaking
members; and busy loops on every core."""
import ctypes
import multiprocessing
import os
import signal
import socket
import subprocess
import sys
import time

PEERS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "peers")
# The peers make their keys with this Python's cryptography package.
PEER_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable

BURST, BUSY, LEAVE, FINAL, REPORT, QUIT = 1, 2, 3, 4, 5, 6

SYS_PIDFD_GETFD = 438  # the same number on every Linux architecture since 5.6


class Machine:
    def __init__(self, index, folder, address, host_address, search, port, timeout_ms, program):
        """`host_address` is where it joins; empty, it joins the host that
        answers its search of the addresses `search`."""
        self.index = index
        self.name = "m%d" % (index + 1)
        self.dir = os.path.join(folder, self.name)
        self.address = address
        self.killed = False
        self.peak_kib = 0
        self.exit_code = None
        self.commands = 0
        os.makedirs(self.dir)
        with open(os.path.join(self.dir, "params.txt"), "w") as f:
            f.write("%s\r\n%d\r\n%s\r\n" % (self.name, 1 if index == 0 else 0, host_address))
        # What the run inherits decides nothing: no display, no locale, none
        # of the runtime's own settings but those given here.
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "LANG") and not k.startswith(("KORVO_", "LC_", "SDL_"))}
        env.update({"LANG": "C.UTF-8", "KORVO_MESSAGE_BOX_ANSWERS": "default", "KORVO_NET_ADDRESS": address,
                    "KORVO_NET_PORT": str(port), "KORVO_NET_TIMEOUT_MS": str(timeout_ms),
                    "KORVO_NET_SEARCH": ",".join(search)})
        with open(os.path.join(self.dir, "stderr.txt"), "wb") as err:
            self.process = subprocess.Popen([program], cwd=self.dir, env=env, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=err)

    def running(self):
        if self.exit_code is None and self.process.poll() is not None:
            self.exit_code = self.process.returncode
        return self.exit_code is None

    def command(self, code, *numbers):
        """Hands the program its next command; it takes them in order."""
        self.commands += 1
        path = os.path.join(self.dir, "cmd%d.txt" % self.commands)
        with open(path + ".part", "w") as f:
            f.write("".join("%d\r\n" % n for n in (code,) + numbers + (0, 0)))
        os.rename(path + ".part", path)

    def signal(self, sig):
        if self.running():
            os.kill(self.process.pid, sig)
            if sig == signal.SIGKILL:
                self.killed = True
                self.process.wait()
                self.running()

    def report(self):
        """The lines the program wrote so far (a line cut short by a kill is
        left out)."""
        try:
            with open(os.path.join(self.dir, "report.txt"), "rb") as f:
                text = f.read().decode("latin-1")
        except OSError:
            return []
        lines = text.split("\n")
        return [l.rstrip("\r") for l in lines[:-1]]

    def report_size(self):
        try:
            return os.path.getsize(os.path.join(self.dir, "report.txt"))
        except OSError:
            return 0

    def sample_memory(self):
        """Notes the process's peak resident memory (VmHWM) so far."""
        try:
            with open("/proc/%d/status" % self.process.pid) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        self.peak_kib = max(self.peak_kib, int(line.split()[1]))
        except OSError:
            pass

    def stop(self, wait_s):
        """Waits for the program to end by itself, else kills it."""
        try:
            self.process.wait(timeout=wait_s)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.running()


def kill_together(machines):
    """SIGKILL to each of `machines` before any is waited for: they end at
    the same moment, as far as the others can tell."""
    victims = [m for m in machines if m.running()]
    for m in victims:
        os.kill(m.process.pid, signal.SIGKILL)
    for m in victims:
        m.killed = True
        m.process.wait()
        m.running()
    return victims


def cut_connections(pid, local, peer=None):
    """Shuts down, from outside the process, each TCP connection that `pid`
    holds from address `local` (to address `peer`, or to any): how many
    there were. A member holds one, to its host."""
    libc = ctypes.CDLL(None, use_errno=True)
    try:
        process = os.pidfd_open(pid)
    except OSError:
        return 0
    cut = 0
    try:
        for entry in os.listdir("/proc/%d/fd" % pid):
            fd = libc.syscall(SYS_PIDFD_GETFD, process, int(entry), 0)
            if fd < 0:
                continue
            try:
                s = socket.socket(fileno=fd)
            except OSError:
                os.close(fd)
                continue
            try:
                # A listening socket is no connection: a cut leaves it be.
                if s.family == socket.AF_INET and s.type == socket.SOCK_STREAM and \
                        not s.getsockopt(socket.SOL_SOCKET, socket.SO_ACCEPTCONN) and \
                        s.getsockname()[0] == local and (peer is None or s.getpeername()[0] == peer):
                    s.shutdown(socket.SHUT_RDWR)
                    cut += 1
            except OSError:
                pass
            finally:
                s.close()
    except OSError:
        pass
    finally:
        os.close(process)
    return cut


class Breaker:
    """A rule-breaking member (tests/e2e/peers/session_chaos_member.py)."""

    def __init__(self, folder, number, host_address, port, address, mode, delay, timeout_ms):
        self.name = "x%d" % number
        self.mode = mode
        self.dir = os.path.join(folder, self.name)
        os.makedirs(self.dir)
        self.stop_file = os.path.join(self.dir, "stop")
        self.out = open(os.path.join(self.dir, "out.txt"), "wb")
        env = dict(os.environ, PYTHONPATH=PEERS)
        self.process = subprocess.Popen(
            [PEER_PYTHON, os.path.join(PEERS, "session_chaos_member.py"), host_address, str(port), address, mode,
             str(delay), str(timeout_ms), self.stop_file, self.name],
            cwd=self.dir, env=env, stdin=subprocess.DEVNULL, stdout=self.out, stderr=subprocess.STDOUT)

    def lines(self):
        try:
            with open(self.out.name, "rb") as f:
                return f.read().decode("latin-1").splitlines()
        except OSError:
            return []

    def faults(self):
        """What it saw that breaks the game's promise (its lines that start
        with FAULT)."""
        return [line[len("FAULT "):] for line in self.lines() if line.startswith("FAULT ")]

    def joined(self):
        return any(line.startswith("joined=") for line in self.lines())

    def running(self):
        return self.process.poll() is None

    def stop(self):
        open(self.stop_file, "w").close()
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.out.close()


def _spin():
    while True:
        pass


class CoreLoad:
    """`per_core` busy loops per core while it lives."""

    def __init__(self, per_core):
        self.loops = [multiprocessing.Process(target=_spin, daemon=True)
                      for _ in range(per_core * (os.cpu_count() or 1))]
        for p in self.loops:
            p.start()

    def stop(self):
        for p in self.loops:
            p.kill()
            p.join()


def free_port(address):
    """A port that is free for TCP and UDP on `address` a moment ago."""
    for _ in range(200):
        port = 20000 + int.from_bytes(os.urandom(2), "little") % 20000
        try:
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as u, \
                    socket.socket(socket.AF_INET, socket.SOCK_STREAM) as t:
                u.bind((address, port))
                t.bind((address, port))
                return port
        except OSError:
            continue
    raise RuntimeError("no free port on " + address)
