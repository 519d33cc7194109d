"""The checker against hand-made reports of a game of three: a clean run
passes, and each way a delivery can go wrong is caught."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from checker import Record, check  # noqa: E402

NAMES = ["m1", "m2", "m3"]


def pid(name, final=False):
    return int(name[1:]) * 0x100000 + (2 if final else 1)


def clean_game(sent=3):
    """Reports of three machines that each sent `sent` messages, then made
    a last player and sent from it; m1 hosts."""
    reports = {}
    for me in NAMES:
        lines = ["start %d" % (2 if me == "m1" else 1), "me %d %s" % (pid(me), me)]
        lines += ["j %d %s" % (pid(o), o) for o in NAMES if o != me]
        lines += ["s %d 1 1" % n for n in range(1, sent + 1)]
        for o in NAMES:
            if o != me:
                lines += ["r 1 %d 48 %s|%d|........." % (pid(o), o, n) for n in range(1, sent + 1)]
        lines += ["c 1 4", "me %d %sf" % (pid(me, True), me), "s %d 3 1" % (sent + 1)]
        for o in NAMES:
            if o != me:
                lines += ["j %d %sf" % (pid(o, True), o),
                          "r 3 %d 48 %s|%d|........." % (pid(o, True), o, sent + 1)]
        everyone = sorted(pid(n, f) for n in NAMES for f in (False, True))
        lines += ["c 2 5", "players " + " ".join(map(str, everyone)), "state %d 0 0" % (me == "m1")]
        reports[me] = lines
    return reports


def records(reports, killed=()):
    return {n: Record(lines, n in killed) for n, lines in reports.items()}


def receipt(name, serial):
    return "r 1 %d 48 %s|%d|........." % (pid(name), name, serial)


class CheckerTest(unittest.TestCase):
    def test_a_clean_game_passes(self):
        self.assertEqual(check(records(clean_game())), [])

    def test_broken_deliveries_are_caught(self):
        def gap(lines):
            lines.remove(receipt("m1", 2))

        def duplicate(lines):
            lines.insert(lines.index(receipt("m1", 2)) + 1, receipt("m1", 2))

        def reorder(lines):
            i, j = lines.index(receipt("m1", 2)), lines.index(receipt("m1", 3))
            lines[i], lines[j] = lines[j], lines[i]

        def lost_tail(lines):
            lines.remove(receipt("m1", 3))
            lines[:] = [l for l in lines if "m1|4|" not in l]

        def after_departure(lines):
            lines.insert(lines.index(receipt("m1", 3)), "l %d" % pid("m1"))

        def unannounced(lines):
            lines[lines.index(receipt("m1", 1))] = "r 1 %d 48 m1|1|........." % pid("m3")

        def cut_short(lines):
            lines[lines.index(receipt("m1", 1))] = "r 1 %d 40 m1|1|........." % pid("m1")

        cases = [(gap, "missing (a gap)"), (duplicate, "came twice"), (reorder, "out of order"),
                 (lost_tail, "missed messages 3..4 of m1"), (after_departure, "after m1 left"),
                 (unannounced, "not one of m1 announced"), (cut_short, "type 1 and 40 bytes")]
        for damage, complaint in cases:
            with self.subTest(damage.__name__):
                reports = clean_game()
                damage(reports["m2"])
                failures = check(records(reports))
                self.assertTrue(any(complaint in f and f.startswith("m2") for f in failures), failures)

    def test_a_killed_senders_unsent_tail_may_be_missing_but_not_its_middle(self):
        reports = clean_game()
        reports["m3"] = reports["m3"][:reports["m3"].index("s 3 1 1")]  # killed: its log stops early
        for r in ("m1", "m2"):
            lines = reports[r]
            lines[:] = [l for l in lines if "m3|3|" not in l and "m3|4|" not in l and
                        "m3f" not in l and not l.startswith("players")]
            lines.insert(lines.index("c 2 5") + 1, "l %d" % pid("m3"))
            survivors = sorted(pid(n, f) for n in ("m1", "m2") for f in (False, True))
            lines.insert(lines.index("c 2 5") + 2, "players " + " ".join(map(str, survivors)))
        self.assertEqual(check(records(reports, killed={"m3"})), [])
        reports["m1"].remove(receipt("m3", 1))
        self.assertTrue(any(f.startswith("m1 missed messages 1..1 of m3") for f in check(records(reports, killed={"m3"}))))

    def test_an_id_that_serves_again_before_its_end_is_heard_is_caught(self):
        reports = clean_game()
        # m1 was handed m2's id for a player of its own before it heard m2's
        # player leave.
        lines = reports["m1"]
        lines.insert(lines.index("c 2 5"), "l %d" % pid("m2", True))
        lines[lines.index("me %d m1f" % pid("m1", True))] = "me %d m1f" % pid("m2", True)
        self.assertTrue(any("joined while that id was in use" in f or "its own player" in f
                            for f in check(records(reports))))

    def test_the_end_needs_one_host_and_one_view_of_the_players(self):
        reports = clean_game()
        reports["m2"][-1] = "state 1 0 0"
        self.assertTrue(any("as host" in f for f in check(records(reports))))
        reports = clean_game()
        reports["m3"][-2] += " 99"
        self.assertTrue(any(f.startswith("m3 knows players") for f in check(records(reports))))


if __name__ == "__main__":
    unittest.main()
