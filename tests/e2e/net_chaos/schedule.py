"""The seeded schedule of one fault run: how many machines start, whether
every core is kept busy, and what happens to whom and when. The same seed
and settings always give the same schedule."""
import random
from dataclasses import dataclass, field


@dataclass
class Step:
    at: float          # seconds after the game is set up
    action: str        # burst, busy, pause, kill, leave, cut, join, breaker
    machine: int       # index of the machine (0 is the first host)
    args: tuple = ()

    def __str__(self):
        args = " ".join(str(a) for a in self.args)
        if self.action == "cut":
            args = "m%d" % (self.args[0] + 1)
        who = "m%d" % (self.machine + 1) if self.machine >= 0 else "--"
        return "%6.1fs %s %s %s" % (self.at, who, self.action, args)


@dataclass
class Schedule:
    seed: int
    timeout_ms: int
    busy_max_ms: int
    machines: int      # machines that start the game
    core_load: bool    # one busy loop per core through the run
    steps: list = field(default_factory=list)

    def total_machines(self):
        return self.machines + sum(1 for s in self.steps if s.action == "join")

    def length(self):
        """When the last fault is over, in seconds."""
        end = 0.0
        for s in self.steps:
            lasts = s.args[0] / 1000.0 if s.action in ("busy", "pause") else 0.0
            end = max(end, s.at + lasts)
        return end

    def describe(self):
        lines = ["seed %d: %d machines, time-out %d ms, busy up to %d ms%s" %
                 (self.seed, self.machines, self.timeout_ms, self.busy_max_ms,
                  ", every core busy" if self.core_load else "")]
        lines += ["  " + str(s) for s in self.steps]
        return "\n".join(lines)


MAX_MACHINES = 6
BREAKERS = ["forbidden", "falseleave", "nofollow", "requestflood", "greetings"]
SMALL, LARGE = 1, 2


def make_schedule(seed, timeout_ms=2000, busy_max_ms=30000):
    rng = random.Random(seed)
    machines = rng.randint(3, 5)
    sched = Schedule(seed, timeout_ms, busy_max_ms, machines, rng.random() < 0.3)
    window = rng.uniform(8.0, 20.0)
    # Two of the first machines (the host may be one) take no fault that
    # ends their game, so that the game goes on to the end.
    kept = set(rng.sample(range(machines), 2))
    present = {m: 0.0 for m in range(machines)}   # machine -> when it is in
    gone = {}                                      # machine -> when it went
    steps = []

    def alive(m, at):
        return present.get(m, 1e9) <= at and gone.get(m, 1e9) > at

    def pick(at, exclude=()):
        choices = [m for m in present if alive(m, at) and m not in exclude]
        return rng.choice(choices) if choices else None

    times = sorted(round(rng.uniform(0.0, window), 1) for _ in range(rng.randint(4, 10)))
    for at in times:
        kind = rng.choices(["busy", "pause", "kill", "leave", "cut", "join", "breaker", "flood"],
                           weights=[5, 3, 2, 2, 3, 2, 2, 3])[0]
        if kind == "join":
            if len(present) >= MAX_MACHINES:
                continue
            m = len(present)
            present[m] = at + 10.0  # a join under emulation takes a while
            steps.append(Step(at, "join", m))
            continue
        if kind == "breaker":
            steps.append(Step(at, "breaker", -1, (rng.choice(BREAKERS),)))
            continue
        m = pick(at)
        if m is None:
            continue
        if kind == "flood":
            # More than a busy member's inbox holds of one machine.
            args = (9000, SMALL) if rng.random() < 0.5 else (160, LARGE)
            steps.append(Step(at, "burst", m, args))
        elif kind == "busy":
            # Longer than the time-out in most runs: the others must keep it.
            ms = int(rng.uniform(0.3, 1.0) * busy_max_ms) if rng.random() < 0.7 else int(timeout_ms * 0.5)
            steps.append(Step(at, "busy", m, (ms,)))
            # Often another floods it meanwhile, and maybe leaves after.
            other = pick(at, exclude=(m,))
            if other is not None and rng.random() < 0.6:
                args = (9000, SMALL) if rng.random() < 0.5 else (160, LARGE)
                steps.append(Step(round(at + 0.5, 1), "burst", other, args))
                if other not in kept and rng.random() < 0.4:
                    steps.append(Step(round(at + 1.0, 1), "leave", other))
                    gone[other] = at + 1.0
        elif kind == "pause":
            long_pause = m not in kept and rng.random() < 0.5
            ms = int(timeout_ms * 2.5) if long_pause else int(timeout_ms * 0.3)
            steps.append(Step(at, "pause", m, (ms,)))
            if long_pause:
                gone[m] = at
        elif kind in ("kill", "leave"):
            if m in kept:
                continue
            steps.append(Step(at, kind, m))
            gone[m] = at
        elif kind == "cut":
            other = pick(at, exclude=(0, m))
            if m == 0 or other is None:
                continue
            steps.append(Step(at, "cut", m, (other,)))

    # Traffic: every machine sends bursts while it is in, large ones too.
    for m in list(present):
        start = present[m]
        end = min(gone.get(m, window + 2.0), window + 2.0)
        t = start
        while t < end:
            if rng.random() < 0.25:
                steps.append(Step(round(t, 1), "burst", m, (rng.randint(2, 16), LARGE)))
            else:
                steps.append(Step(round(t, 1), "burst", m, (rng.randint(10, 200), SMALL)))
            t += rng.uniform(1.0, 4.0)
    steps.sort(key=lambda s: (s.at, s.machine))
    sched.steps = steps
    return sched
