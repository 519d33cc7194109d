"""The seeded schedule of one fault run: how many machines start, how many
busy loops each core runs, and what happens to whom and when. The same seed
and settings always give the same schedule.

The game is a star: the host (machine 0 at first) numbers everything, and
when it goes the member with the lowest machine number takes over. The
machines that start are numbered in the order of their indices (the driver
lets them join one by one); the schedule keeps a model of the numbers, of
who hosts and who would take over, to aim the faults that concern the host
and its successor. The model may be wrong about a newcomer's number (a freed
number serves again only once every machine has taken the leave), so a fault
aimed at the successor may hit the next machine instead: still a fault the
game must weather.

Attacks on the hand-over (hostile machines in the successor's place or
among the followers, messages of a million bytes around a host that goes
or is busy) come only when asked for, drawn from a random stream of their
own after the rest: a seed's schedule without them stays as it was."""
import random
from dataclasses import dataclass, field


@dataclass
class Step:
    at: float          # seconds after the game is set up
    action: str        # burst, busy, pause, kill, leave, cut, join, breaker, heir
    machine: int       # index of the machine (0 is the first host); -1: none
    args: tuple = ()   # kill: the other machines killed at the same moment
    role: str = ""     # what the machine is in the schedule's model, for the reader

    def __str__(self):
        args = " ".join(str(a) for a in self.args)
        if self.action == "kill":
            args = " ".join("m%d" % (a + 1) for a in self.args)
        who = "m%d" % (self.machine + 1) if self.machine >= 0 else "--"
        text = "%6.1fs %s %s %s" % (self.at, who, self.action, args)
        return text.rstrip() + (" (%s)" % self.role if self.role else "")


@dataclass
class Schedule:
    seed: int
    timeout_ms: int
    busy_max_ms: int
    machines: int      # machines that start the game
    core_load: int     # busy loops per core through the run: 0, 1 or 2
    kept: tuple = ()   # machines that take no fault that ends their game
    steps: list = field(default_factory=list)
    attacks: tuple = ()  # the attacks on the hand-over it holds

    def total_machines(self):
        return self.machines + sum(1 for s in self.steps if s.action == "join")

    def length(self):
        """When the last fault is over, in seconds. A program takes its
        commands one after another: a busy spell that comes while another
        lasts begins when that one ends."""
        end = 0.0
        free = {}  # machine -> when its program has done its commands so far
        for s in sorted(self.steps, key=lambda s: s.at):
            lasts = s.args[0] / 1000.0 if s.action in ("busy", "pause") else 0.0
            begins = max(s.at, free.get(s.machine, 0.0)) if s.action == "busy" else s.at
            if s.action == "busy":
                free[s.machine] = begins + lasts
            end = max(end, begins + lasts)
        return end

    def describe(self):
        load = {0: "", 1: ", a busy loop per core"}.get(self.core_load, ", %d busy loops per core" % self.core_load)
        lines = ["seed %d: %d machines (kept %s), time-out %d ms, busy up to %d ms%s" %
                 (self.seed, self.machines, ",".join("m%d" % (k + 1) for k in self.kept), self.timeout_ms,
                  self.busy_max_ms, load)]
        if self.attacks:
            lines.append("attacks: " + ", ".join(self.attacks))
        lines += ["  " + str(s) for s in self.steps]
        return "\n".join(lines)


MAX_MACHINES = 6
# Rule-breaking members (tests/e2e/peers/session_chaos_member.py).
BREAKERS = ["forbidden:entry", "forbidden:granted", "forbidden:message", "deaf", "nofollow", "requestflood",
            "crowd", "impostor"]
SMALL, LARGE = 1, 2
HUGE = 4  # a message of a million bytes
LOADS = [0, 1, 2]
# Attacks on the hand-over: a hostile successor that answers every Follow
# with one answer (session_chaos_member.py's heir modes), a hostile follower
# with a tail of its own making (liar modes) or a flood while it is gathered,
# the host killed while a member sends messages of a million bytes, and the
# host busy past the time-out while a member floods it with them.
ATTACKS = ["heir:wait", "heir:back", "heir:refused", "liar:short", "liar:forged", "liar:count", "liar:left",
           "gatherflood", "hugekill", "busyhost"]


class Model:
    """Who is in the game when, by the schedule's own account: machine
    numbers, the host and its successor."""

    def __init__(self, machines, timeout_s):
        self.timeout_s = timeout_s
        self.present = {m: 0.0 for m in range(machines)}   # machine -> when it is in
        self.gone = {}                                      # machine -> when it went
        self.number = {m: m + 1 for m in range(machines)}
        self.highest = machines
        self.freed = []          # (when every machine has taken the leave, number) under this host
        self.host = 0
        self.handover_at = -1e9  # when the host last went
        self.hosts = [(0.0, 0)]  # (from when, host), for aiming at the host of a given time

    def alive(self, m, at):
        return self.present.get(m, 1e9) <= at and self.gone.get(m, 1e9) > at

    def members(self, at):
        """The machines in the game at `at` but the host, lowest number first."""
        return sorted((m for m in self.present if m != self.host and self.alive(m, at)), key=self.number.get)

    def successor(self, at):
        members = self.members(at)
        return members[0] if members else None

    def next_number(self, at):
        """The number the host gives a machine that joins at `at`."""
        ready = [f for f in self.freed if f[0] <= at]
        if ready:
            self.freed.remove(ready[0])
            return ready[0][1]
        self.highest += 1
        return self.highest

    def join(self, m, at):
        self.number[m] = self.next_number(at)
        self.present[m] = at + 10.0  # a join under emulation takes a while

    def go(self, machines, at, settle):
        """`machines` leave the game at `at`; the host numbers their leave
        about `settle` seconds later. When the host is among them the
        successor that is not among them takes over."""
        for m in machines:
            self.gone[m] = at
        if self.host in machines:
            self.host = self.successor(at)
            self.freed = []  # a new host gives again only numbers freed under it
            self.handover_at = at
            self.hosts.append((at, self.host))
        else:
            for m in machines:
                self.freed.append((at + settle + 2.0, self.number[m]))
            self.freed.sort()

    def host_at(self, at):
        return [h for t, h in self.hosts if t <= at][-1]

    def quiet_at(self, at):
        """No hand-over near `at`: the last is over, and the next is not near."""
        return all(abs(at - t) > 3 * self.timeout_s + 2 for t, _ in self.hosts[1:])

    def others_at(self, at):
        """The machines in the game at `at` but its host, lowest number first."""
        host = self.host_at(at)
        return sorted((m for m in self.present if m != host and self.alive(m, at)), key=self.number.get)

    def host_goes(self, at):
        """The host of `at` goes then, after the rest was drawn."""
        host = self.host_at(at)
        self.gone[host] = min(at, self.gone.get(host, 1e9))
        others = self.others_at(at)
        self.hosts = sorted(self.hosts + [(at, others[0] if others else None)], key=lambda h: h[0])


def draw_attacks(seed, model, kept, window):
    """One or two attacks on the hand-over, aimed through the model drawn
    for the rest: (their names, their steps)."""
    rng = random.Random(seed * 1000003 + 1)
    attacks, steps = [], []
    # The kept machines end only by an attack, one at most: the other goes
    # on to the end.
    ended_kept = []

    def host_may_go(at):
        host = model.host_at(at)
        return (host is not None and model.alive(host, at) and model.quiet_at(at) and
                (host not in kept or not ended_kept))

    def host_goes(at):
        if model.host_at(at) in kept:
            ended_kept.append(model.host_at(at))
        model.host_goes(at)

    def aim(kind, at):
        """The steps of attack `kind` at `at`, or None when the model says it
        cannot be done then."""
        if kind.startswith("heir:"):
            # It joins first after the host, so that it is the successor when
            # the first host goes: by the rest of the schedule, or killed here.
            if any(a.startswith("heir:") for a in attacks):
                return None
            if len(model.hosts) > 1:
                return [Step(0.0, "heir", -1, (kind,), "successor")]
            if model.host_at(at) != 0 or not host_may_go(at):
                return None
            host_goes(at)
            return [Step(0.0, "heir", -1, (kind,), "successor"), Step(at, "kill", 0, (), "host")]
        if kind.startswith("liar:") or kind == "gatherflood":
            # It joins, and follows when the host is killed a little later.
            kill_at = round(at + rng.uniform(3.0, 5.0), 1)
            host = model.host_at(kill_at)
            if not host_may_go(kill_at):
                return None
            host_goes(kill_at)
            return [Step(at, "breaker", -1, (kind,)), Step(kill_at, "kill", host, (), "host")]
        host, others = model.host_at(at), model.others_at(at)
        if host is None or not model.alive(host, at) or not others:
            return None
        if kind == "hugekill":
            kill_at = round(at + rng.uniform(0.2, 1.5), 1)
            if not host_may_go(at) or not host_may_go(kill_at):
                return None
            host_goes(kill_at)
            return [Step(at, "burst", rng.choice(others), (rng.randint(10, 30), HUGE)),
                    Step(kill_at, "kill", host, (), "host, while a member sends")]
        return [Step(at, "busy", host, (rng.randint(20000, 30000),), "host"),
                Step(round(at + 0.5, 1), "burst", rng.choice(others), (rng.randint(16, 32), HUGE))]

    wanted = 1 if rng.random() < 0.7 else 2
    after = 2.0  # in the order they are drawn, so that each aims at the host the one before left
    for _ in range(10 * wanted):
        if len(attacks) == wanted:
            break
        kind = rng.choice(ATTACKS)
        for _ in range(10):
            # Past the rest too: a hand-over there is the only one.
            drawn = aim(kind, round(rng.uniform(after, max(after, window + 8.0)), 1))
            if drawn is not None:
                attacks.append(kind)
                steps += drawn
                after = max([after] + [x.at for x in drawn if x.action != "heir"])
                break
    return tuple(attacks), steps


def make_schedule(seed, timeout_ms=2000, busy_max_ms=30000, load=None, attacks=False):
    """The schedule of `seed`; `load` (busy loops per core), when given, takes
    the place of the seed's own without changing anything else; `attacks`
    adds attacks on the hand-over."""
    rng = random.Random(seed)
    machines = rng.randint(3, 5)
    drawn_load = rng.choices(LOADS, weights=[6, 3, 2])[0]
    window = rng.uniform(8.0, 20.0)
    t_s = timeout_ms / 1000.0
    # Two of the first machines take no fault that ends their game, so that
    # the game goes on to the end. The host is one of them only in runs
    # where nothing ends it; else they are the last two machines (the last
    # to take over) or two others.
    how = rng.random()
    if how < 0.25:
        kept = {0, rng.randrange(1, machines)}
    elif how < 0.65:
        kept = {machines - 2, machines - 1}
    else:
        kept = set(rng.sample(range(1, machines), 2))
    sched = Schedule(seed, timeout_ms, busy_max_ms, machines, drawn_load if load is None else load,
                     tuple(sorted(kept)))
    model = Model(machines, t_s)
    steps = []

    def pick(at, exclude=()):
        choices = [m for m in sorted(model.present) if model.alive(m, at) and m not in exclude]
        return rng.choice(choices) if choices else None

    def role(m):
        return "host" if m == model.host else ""

    def host_may_go(at):
        """The host may take a fault that ends its game: it is not kept, and
        the last hand-over is over."""
        return model.host is not None and model.host not in kept and at > model.handover_at + 3 * t_s + 2

    times = sorted(round(rng.uniform(0.0, window), 1) for _ in range(rng.randint(4, 10)))
    for at in times:
        kind = rng.choices(["busy", "pause", "kill", "leave", "cut", "join", "breaker", "flood", "hoststop",
                            "killpair", "stuckheir", "cutheir"],
                           weights=[5, 3, 2, 2, 3, 2, 3, 3, 2, 2, 2, 2])[0]
        if kind == "join":
            if len(model.present) >= MAX_MACHINES:
                continue
            m = len(model.present)
            model.join(m, at)
            steps.append(Step(at, "join", m))
            continue
        if kind == "breaker":
            mode = rng.choice(BREAKERS)
            steps.append(Step(at, "breaker", -1, (mode,)))
            # It takes a number (a crowd several, over and over).
            model.next_number(at)
            if mode == "crowd":
                model.freed = []
            continue
        if kind == "hoststop":
            # Stopped past the time-out, the host is replaced; when it goes
            # on it must report the session lost, not host a second game.
            if not host_may_go(at):
                continue
            host = model.host
            steps.append(Step(at, "pause", host, (int(timeout_ms * rng.uniform(1.5, 4.0)),), "host"))
            model.go([host], at, t_s)
            continue
        if kind in ("killpair", "stuckheir"):
            heir = model.successor(at)
            if not host_may_go(at) or heir is None or heir in kept:
                continue
            host = model.host
            if kind == "killpair":
                # The host and the machine that would take over, at once.
                steps.append(Step(at, "kill", host, (heir,), "host, with its successor"))
            else:
                # The successor stops just before the host is killed, and
                # never takes over: it goes on past the time-out (and must
                # report the session lost) or is killed later.
                stop_ms = int(timeout_ms * rng.uniform(3.0, 6.0))
                steps.append(Step(at, "pause", heir, (stop_ms,), "successor"))
                if rng.random() < 0.5:
                    steps.append(Step(round(at + stop_ms / 2000.0, 1), "kill", heir))
                steps.append(Step(round(at + 0.2, 1), "kill", host, (), "host"))
            model.go([host, heir], at, t_s)
            continue
        if kind == "cutheir":
            # A member's connection to the host cut shortly before the host
            # is killed: it redials a host that is about to go.
            if not host_may_go(at):
                continue
            m = pick(at, exclude=tuple(kept) + (model.host,))
            if m is None:
                continue
            host = model.host
            steps.append(Step(at, "cut", m))
            steps.append(Step(round(at + rng.uniform(0.3, 1.2) * t_s, 1), "kill", host, (), "host"))
            model.go([host], at, t_s)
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
            steps.append(Step(at, "busy", m, (ms,), role(m)))
            # Often another floods it meanwhile, and maybe leaves after.
            other = pick(at, exclude=(m,))
            if other is not None and rng.random() < 0.6:
                args = (9000, SMALL) if rng.random() < 0.5 else (160, LARGE)
                steps.append(Step(round(at + 0.5, 1), "burst", other, args))
                if other not in kept and rng.random() < 0.4 and (other != model.host or host_may_go(at + 1.0)):
                    steps.append(Step(round(at + 1.0, 1), "leave", other, (), role(other)))
                    model.go([other], at + 1.0, 1.0)
        elif kind == "pause":
            long_pause = m not in kept and rng.random() < 0.5 and (m != model.host or host_may_go(at))
            ms = int(timeout_ms * 2.5) if long_pause else int(timeout_ms * 0.3)
            steps.append(Step(at, "pause", m, (ms,), role(m)))
            if long_pause:
                model.go([m], at, t_s)
        elif kind in ("kill", "leave"):
            if m in kept or (m == model.host and not host_may_go(at)):
                continue
            steps.append(Step(at, kind, m, (), role(m)))
            model.go([m], at, t_s if kind == "kill" else 1.0)
        elif kind == "cut":
            # A member's connection to its host; it redials.
            if m == model.host:
                continue
            steps.append(Step(at, "cut", m))

    # Traffic: every machine sends bursts while it is in, large ones too.
    for m in sorted(model.present):
        start = model.present[m]
        end = min(model.gone.get(m, window + 2.0), window + 2.0)
        t = start
        while t < end:
            if rng.random() < 0.25:
                steps.append(Step(round(t, 1), "burst", m, (rng.randint(2, 16), LARGE)))
            else:
                steps.append(Step(round(t, 1), "burst", m, (rng.randint(10, 200), SMALL)))
            t += rng.uniform(1.0, 4.0)
    if attacks:
        sched.attacks, drawn = draw_attacks(seed, model, kept, window)
        steps += drawn
    steps.sort(key=lambda s: (s.at, s.machine))
    sched.steps = steps
    return sched
