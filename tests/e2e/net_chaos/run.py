"""One fault run of the session layer: a game of 3 to 6 net_chaos programs
that a seeded schedule disturbs (busy programs, stopped and killed
processes, the host stopped or killed with its successor, machines that
leave or join, members cut off from the host, rule-breaking members, busy
cores) while they send each other bursts of numbered messages; then every
machine still in makes a player and sends a last message, reports what it
knows, and the checker goes over what each one saw. With --attacks the
schedule also attacks the hand-over: a hostile successor, hostile
followers, messages of a million bytes around a host that goes or is busy.

Usage: run.py --program build/modules/net_chaos --seed N
              [--timeout-ms MS] [--busy-max-ms MS] [--load N] [--attacks] [--keep]
Exit status 0 when the run kept every promise, 1 when it found a fault (the
seed, the schedule and the faults are printed; the machines' folders are
kept), 2 when the game could not be set up."""
import argparse
import os
import shutil
import signal
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from checker import Record, check  # noqa: E402
from game import (BURST, BUSY, FINAL, LEAVE, QUIT, REPORT, Breaker, CoreLoad, Machine,  # noqa: E402
                  cut_connections, free_port, kill_together)
from schedule import MAX_MACHINES, make_schedule  # noqa: E402


def wait_until(done, seconds, tick=0.1):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if done():
            return True
        time.sleep(tick)
    return done()


def wait_while_moving(done, machines, seconds, still):
    """Waits until `done`, for at most `seconds`, and no more than `still`
    seconds once no machine's report grows: a split game's last messages
    never come."""
    end = time.monotonic() + seconds
    sizes, moved = None, time.monotonic()
    while time.monotonic() < end and time.monotonic() - moved < still:
        if done():
            return True
        now_sizes = [m.report_size() for m in machines]
        if now_sizes != sizes:
            sizes, moved = now_sizes, time.monotonic()
        time.sleep(0.3)
    return done()


def has_line(m, prefix):
    return any(line.startswith(prefix) for line in m.report())


def players_seen(m):
    return {line.split(" ")[2] for line in m.report() if line.startswith("j ")}


def in_game(m):
    """Not known to be out: running, not killed, not left, not lost."""
    if not m.running():
        return False
    lines = m.report()
    return "left" not in lines and "e 200" not in lines


class Run:
    def __init__(self, seed, program, timeout_ms, busy_max_ms, load, attacks, log):
        self.schedule = make_schedule(seed, timeout_ms, busy_max_ms, load, attacks)
        self.program = os.path.abspath(program)
        self.log = log
        self.folder = tempfile.mkdtemp(prefix="net_chaos_%d_" % seed)
        self.base = "127.%d.%d." % (220 + os.getpid() % 30, (os.getpid() // 30 + seed) % 250 + 1)
        self.host_address = self.base + "1"
        self.port = free_port(self.host_address)
        self.machines = []
        self.breakers = []
        self.stopped_past_timeout = set()
        self.cut = set()
        self.joined_at = {}  # name -> when it was started to join
        self.joined_as_host_went = set()
        self.journal = open(os.path.join(self.folder, "driver.txt"), "w")
        self.began = time.monotonic()

    def note(self, text):
        """What the driver did, for the one who reads a failure."""
        self.journal.write("%7.2fs %s\n" % (time.monotonic() - self.began, text))
        self.journal.flush()

    def current_host(self):
        """The machine that last took over as host and is still in, else the first."""
        for m in reversed(self.machines):
            if in_game(m) and "e 102" in m.report():
                return m
        return self.machines[0]

    def start_machine(self, index):
        # A machine that joins later searches every machine's address: the
        # host may have changed.
        later = index >= self.schedule.machines
        m = Machine(index, self.folder, self.base + str(index + 1), "" if later else self.host_address,
                    [self.base + str(i + 1) for i in range(MAX_MACHINES)], self.port, self.schedule.timeout_ms,
                    self.program)
        self.machines.append(m)
        return m

    def start_breaker(self, mode, host):
        number = len(self.breakers) + 1
        self.note("breaker x%d (%s) joins %s" % (number, mode, host.name))
        b = Breaker(self.folder, number, host.address, self.port, self.base + str(100 + number), mode,
                    self.schedule.timeout_ms / 1000.0 * 3, self.schedule.timeout_ms)
        self.breakers.append(b)
        return b

    def set_up(self):
        host = self.start_machine(0)
        if not wait_until(lambda: has_line(host, "me "), 60):
            return "the host did not start"
        # A hostile successor joins first after the host.
        for step in self.schedule.steps:
            if step.action == "heir":
                heir = self.start_breaker(step.args[0], host)
                if not wait_until(lambda: heir.joined() or not heir.running(), 60):
                    return "the hostile successor did not join"
                if not heir.joined():
                    return "the hostile successor did not join: " + " ".join(heir.lines()[-3:])
        # One by one, so that the machine numbers follow the indices, as the
        # schedule counts on when it aims at the host's successor.
        for i in range(1, self.schedule.machines):
            m = self.start_machine(i)
            if not wait_until(lambda: m.name in players_seen(host), 60):
                return "%s did not join" % m.name
        everyone = {m.name for m in self.machines}
        for m in self.machines:
            if not wait_until(lambda: players_seen(m) >= everyone - {m.name}, 120):
                return "%s did not see every machine join: %s" % (m.name, sorted(players_seen(m)))
        self.note("set up")
        return None

    def do(self, step, at_start):
        timeout_ms = self.schedule.timeout_ms
        if step.action == "join":
            self.joined_at[self.start_machine(step.machine).name] = time.monotonic()
            return []
        if step.action == "breaker":
            self.start_breaker(step.args[0], self.current_host())
            return []
        if step.action == "heir":
            return []  # it joined in the set-up
        if step.action == "kill":
            # The machine and the others of the step, at the same moment.
            victims = [self.machines[i] for i in (step.machine,) + step.args if i < len(self.machines)]
            if step.role == "host":
                self.note_host_going()
            self.note("killed " + " ".join(v.name for v in kill_together(victims)))
            return []
        m = self.machines[step.machine] if step.machine < len(self.machines) else None
        if m is None or not m.running():
            return []
        if step.action == "burst":
            m.command(BURST, *step.args)
        elif step.action == "busy":
            m.command(BUSY, step.args[0])
        elif step.action == "leave":
            m.command(LEAVE)
        elif step.action == "pause":
            m.signal(signal.SIGSTOP)
            if step.args[0] > timeout_ms:
                self.stopped_past_timeout.add(m.name)
                if step.role == "host":
                    self.note_host_going()
            return [(at_start + step.at + step.args[0] / 1000.0, m)]
        elif step.action == "cut":
            self.cut.add(m.name)
            self.note("cut %d connections" % cut_connections(m.process.pid, m.address))
        return []

    def note_host_going(self):
        """The host goes: a machine that joined just before may be known to
        it alone (its joining waits at the others for the host's seal)."""
        window = 2 * self.schedule.timeout_ms / 1000.0
        for name, at in self.joined_at.items():
            if time.monotonic() - at < window:
                self.joined_as_host_went.add(name)
                self.note("%s joined as the host went" % name)

    def disturb(self):
        start = time.monotonic()
        resumes = []  # (when, machine) to continue after a stop
        for step in self.schedule.steps:
            while True:
                resumes.sort(key=lambda r: r[0])
                now = time.monotonic()
                if resumes and resumes[0][0] <= min(now, start + step.at):
                    m = resumes.pop(0)[1]
                    m.signal(signal.SIGCONT)
                    self.note("%s continues" % m.name)
                    continue
                if now >= start + step.at:
                    break
                for m in self.machines:
                    m.sample_memory()
                time.sleep(min(0.1, start + step.at - now))
            self.note(str(step).strip())
            resumes += self.do(step, start)
        for when, m in sorted(resumes, key=lambda r: r[0]):
            time.sleep(max(0.0, when - time.monotonic()))
            m.signal(signal.SIGCONT)
        # Every busy period over, and time for the game to settle after it.
        rest = start + self.schedule.length() - time.monotonic()
        self.sleep_sampling(max(0.0, rest) + 4 * self.schedule.timeout_ms / 1000.0 + 2)
        for b in self.breakers:
            b.stop()
        if self.breakers:
            self.sleep_sampling(3 * self.schedule.timeout_ms / 1000.0)

    def sleep_sampling(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            for m in self.machines:
                m.sample_memory()
            time.sleep(min(0.2, max(0.0, end - time.monotonic())))

    def finish(self):
        """The last act: players made and last messages sent by every machine
        still in, then each reports what it knows and ends."""
        live = [m for m in self.machines if m.running()]
        self.note("last act of " + " ".join(m.name for m in live))
        for m in live:
            m.command(FINAL)
        names = {m.name for m in live if in_game(m)}

        def got_finals(m):
            finals = {line.split(" ")[4].split("|")[0] for line in m.report() if line.startswith("r 3 ")}
            return not in_game(m) or finals >= {n for n in names if n != m.name and
                                                  in_game(self.machines[int(n[1:]) - 1])}
        wait_while_moving(lambda: all(got_finals(m) for m in live), live, 120,
                          10 + 5 * self.schedule.timeout_ms / 1000.0)
        self.note("reports asked")
        for m in live:
            m.command(REPORT)
        wait_until(lambda: all(has_line(m, "state ") or not m.running() for m in live), 120, tick=0.3)
        for m in live:
            m.sample_memory()
            m.command(QUIT)
        for m in live:
            m.stop(30)

    def records(self):
        return {m.name: Record(m.report(), m.killed, m.peak_kib, m.name in self.stopped_past_timeout, m.name in self.cut,
                               m.name in self.joined_as_host_went)
                for m in self.machines}

    def clean_up(self):
        self.note("done")
        self.journal.close()
        for m in self.machines:
            if m.running():
                m.process.kill()
                m.process.wait()
        for b in self.breakers:
            if b.process.poll() is None:
                b.stop()


def run(seed, program, timeout_ms=2000, busy_max_ms=30000, load=None, keep=False, attacks=False, log=print):
    """Runs the game of `seed` (with `load` busy loops per core, when given,
    in place of the seed's own; with attacks on the hand-over when asked):
    True when it kept every promise."""
    r = Run(seed, program, timeout_ms, busy_max_ms, load, attacks, log)
    load = CoreLoad(r.schedule.core_load) if r.schedule.core_load else None
    started = time.monotonic()
    try:
        problem = r.set_up()
        failures = [] if problem is None else ["set-up: " + problem]
        if problem is None:
            r.disturb()
            r.finish()
            failures = check(r.records(), {b.name for b in r.breakers})
            failures += ["%s (%s): %s" % (b.name, b.mode, fault) for b in r.breakers for fault in b.faults()]
    finally:
        if load:
            load.stop()
        r.clean_up()
    took = time.monotonic() - started
    if failures:
        log("seed %d: FAILED after %.0f s\n%s\nfaults:\n%s\nreports: %s" %
            (seed, took, r.schedule.describe(), "\n".join("  " + f for f in failures[:40]), r.folder))
        if len(failures) > 40:
            log("  ... and %d more" % (len(failures) - 40))
        return False
    log("seed %d: ok after %.0f s (%d machines, %d steps, busy loops per core: %d, memory peak %d MiB)" %
        (seed, took, r.schedule.total_machines(), len(r.schedule.steps), r.schedule.core_load,
         max(m.peak_kib for m in r.machines) // 1024))
    if not keep:
        shutil.rmtree(r.folder, ignore_errors=True)
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the stamped net_chaos program")
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--timeout-ms", type=int, default=2000, help="the session's time-out (default 2000)")
    parser.add_argument("--busy-max-ms", type=int, default=30000, help="the longest busy period (default 30000)")
    parser.add_argument("--load", type=int, choices=[0, 1, 2],
                        help="busy loops per core through the run (default: the seed's own)")
    parser.add_argument("--attacks", action="store_true",
                        help="add attacks on the hand-over to the seed's schedule (drawn apart from the rest)")
    parser.add_argument("--keep", action="store_true", help="keep the machines' folders of a passing run")
    parser.add_argument("--show", action="store_true", help="print the schedule and do nothing else")
    a = parser.parse_args()
    if a.show:
        print(make_schedule(a.seed, a.timeout_ms, a.busy_max_ms, a.load, a.attacks).describe())
        return 0
    return 0 if run(a.seed, a.program, a.timeout_ms, a.busy_max_ms, a.load, a.keep, a.attacks) else 1


if __name__ == "__main__":
    sys.exit(main())
