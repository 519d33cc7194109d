"""The checker against hand-made reports of games of three and four: a
clean run passes, and each way a delivery can go wrong is caught."""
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


def star_game(sequence, names=("m1", "m2", "m3", "m4")):
    """Reports of a game in which the host (m1) numbered `sequence` in this
    order, the machines having joined in the order of `names`: each item is
    (origin, "m") for the origin's next message, (origin, "p") for a player
    it makes, named after it with a "p", (origin, "join") for a machine that
    joins only then (it finds the players in the game, then hears what
    follows) and (origin, "kill") for a machine killed there (the others hear
    its players leave). Each machine in the game hears what the others
    numbered in that order, and sends or makes its own at its place; at the
    end each that was not killed makes its last player and sends from it, in
    the order of `names`."""
    late = {o for o, kind in sequence if kind == "join"}
    killed = {o for o, kind in sequence if kind == "kill"}
    survivors = [n for n in names if n not in killed]
    sequence = list(sequence) + [(n, "f") for n in survivors]
    players = {n: [(pid(n), n)] for n in names}  # the players of each machine in the game
    # The host hears of each joiner, a joiner of the machines before it (the
    # game it found) and after it.
    first = [n for n in names if n not in late]
    reports = {me: ["start %d" % (2 if me == names[0] else 1), "me %d %s" % (pid(me), me)] +
               ["j %d %s" % (pid(o), o) for o in first if o != me] for me in first}
    present = list(first)
    serials = dict.fromkeys(names, 0)
    for origin, kind in sequence:
        if kind == "join":
            reports[origin] = ["start 1", "me %d %s" % (pid(origin), origin)] + \
                ["j %d %s" % p for o in present for p in players[o]]
            for o in present:
                reports[o].append("j %d %s" % (pid(origin), origin))
            present.append(origin)
            continue
        if kind == "kill":
            present.remove(origin)
            for o in present:
                reports[o] += ["l %d" % p for p, _ in players[origin]]
            continue
        player = {"p": pid(origin) + 2, "f": pid(origin, True)}.get(kind)
        if player is not None:
            players[origin].append((player, origin + kind))
        if kind in "mf":
            serials[origin] += 1
        for me in present:
            lines = reports[me]
            mine = origin == me
            if kind == "f" and mine:
                lines.append("c 1 4")
            if player is not None:
                lines.append(("me %d %s" if mine else "j %d %s") % (player, origin + kind))
            if kind in "mf":
                n = serials[origin]
                sender = player if kind == "f" else pid(origin)
                kind_code = 3 if kind == "f" else 1
                lines.append("s %d %d 1" % (n, kind_code) if mine else
                             "r %d %d 48 %s|%d|........." % (kind_code, sender, origin, n))
    everyone = sorted(p for n in survivors for p, _ in players[n])
    for me in survivors:
        reports[me] += ["c 2 5", "players " + " ".join(map(str, everyone)), "state %d 0 0" % (me == names[0])]
    return reports


def swap(lines, a, b):
    i, j = lines.index(a), lines.index(b)
    lines[i], lines[j] = lines[j], lines[i]


def order_faults(failures):
    return [f for f in failures if "not one sequence" in f]


# m1 hosts; every machine sends, in turns that overlap, and m2 makes a
# second player in the middle.
INTERLEAVED = [("m1", "m"), ("m2", "m"), ("m1", "m"), ("m3", "m"), ("m4", "m"), ("m2", "p"), ("m2", "m"),
               ("m3", "m"), ("m1", "m"), ("m4", "m"), ("m3", "m"), ("m2", "m")]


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

        def from_no_machine(lines):
            lines[lines.index(receipt("m1", 1))] = "r 1 %d 48 x9|1|........." % pid("m1")

        cases = [(gap, "missing (a gap)"), (duplicate, "came twice"), (reorder, "out of order"),
                 (from_no_machine, "x9, which is no machine"),
                 (lost_tail, "missed messages 3..4 of m1"), (after_departure, "after m1 left"),
                 (unannounced, "not one of m1 announced"), (cut_short, "type 1 and 40 bytes")]
        for damage, complaint in cases:
            with self.subTest(damage.__name__):
                reports = clean_game()
                damage(reports["m2"])
                failures = check(records(reports))
                self.assertTrue(any(complaint in f and f.startswith("m2") for f in failures), failures)

    def test_a_rule_breaker_is_owed_nothing_but_cannot_speak_for_another(self):
        reports = clean_game()
        # x1 broke the rules: m2 got a message of it that m3 did not.
        reports["m2"].insert(reports["m2"].index("c 1 4"), "r 1 %d 48 x1|1|........." % 0x700001)
        self.assertEqual(check(records(reports), hostile={"x1"}), [])
        self.assertTrue(any("x1, which is no machine" in f for f in check(records(reports))))
        # In m1's name, it is m1's message twice.
        reports["m2"].insert(reports["m2"].index("c 1 4"), "r 1 %d 48 m1|1|........." % pid("m1"))
        self.assertTrue(any("message 1 of m1 came twice" in f for f in check(records(reports), hostile={"x1"})))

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

    def test_one_sequence_allows_what_a_star_may_do(self):
        def as_numbered(reports):
            pass

        def sent_before_its_turn(reports):
            # m3 sent its second message before it heard what the host
            # numbered ahead of it: the host still numbered it at its place.
            lines = reports["m3"]
            lines.insert(lines.index(receipt("m1", 2)), lines.pop(lines.index("s 2 1 1")))

        def newcomer_found_the_game_in_another_order(reports):
            # The players a newcomer finds come in the order of its Welcome.
            swap(reports["m4"], "j %d m1" % pid("m1"), "j %d m3" % pid("m3"))

        for change in (as_numbered, sent_before_its_turn, newcomer_found_the_game_in_another_order):
            with self.subTest(change.__name__):
                reports = star_game(INTERLEAVED)
                change(reports)
                self.assertEqual(check(records(reports)), [])

    def test_a_second_sequence_is_caught(self):
        four = ("m1", "m2", "m3", "m4")

        def third_party_reordered(reports):
            # m3 and m4 both hear m1's second and m2's first message.
            swap(reports["m3"], receipt("m1", 2), receipt("m2", 1))

        def heard_before_sent_reordered(reports):
            # m2 heard m1's first message before it sent its own first: m3
            # must hear them in that order. Nobody else hears both.
            swap(reports["m3"], receipt("m1", 1), receipt("m2", 1))

        def player_event_reordered(reports):
            # m3 hears m2's new player before m4's message numbered ahead of it.
            lines = reports["m3"]
            lines.insert(lines.index(receipt("m4", 1)), lines.pop(lines.index("j %d m2p" % (pid("m2") + 2))))

        # Each damages m3's hearing; the machines whose hearing contradicts it.
        cases = [(third_party_reordered, four, {"m1", "m4"}),
                 (heard_before_sent_reordered, ("m1", "m2", "m3"), {"m2"}),
                 (player_event_reordered, four, {"m1", "m2"})]
        for damage, names, others in cases:
            with self.subTest(damage.__name__):
                reports = star_game([x for x in INTERLEAVED if x[0] in names], names)
                damage(reports)
                found = order_faults(check(records(reports)))
                pairs = [{f.split(" ")[0], f.split(" but ")[1].split(" ")[0]} for f in found]
                self.assertEqual(sorted(set().union(*pairs) - {"m3"}) if pairs else [], sorted(others), found)
                self.assertTrue(all("m3" in p for p in pairs), found)

    def test_a_killed_machines_last_messages_reach_every_machine_that_stays_or_none(self):
        def kill_after(messages, join_after=None):
            """m3 sends `messages` and is killed; m4 joins after m3's
            `join_after`-th message (None: it is there from the start)."""
            sequence = [("m1", "m"), ("m2", "m")]
            for n in range(1, messages + 1):
                sequence.append(("m3", "m"))
                if n == join_after:
                    sequence.append(("m4", "join"))
            if join_after == 0:
                sequence.insert(0, ("m4", "join"))
            sequence += [("m3", "kill"), ("m2", "m")]
            return star_game(sequence)

        def lost(reports, receiver, serial):
            reports[receiver].remove(receipt("m3", serial))

        def no_last_message(reports):
            for r in ("m1", "m2", "m4"):
                lost(reports, r, 3)

        # What may pass: the game took all of the three, or the last of
        # them reached nobody, or a newcomer got only those after its join
        # or, joined after the last, none.
        for join_after, damage in [(None, None), (None, no_last_message), (2, None), (3, None),
                                   (2, no_last_message)]:
            with self.subTest(join_after=join_after, damage=damage and damage.__name__):
                reports = kill_after(3, join_after)
                if damage:
                    damage(reports)
                self.assertEqual(check(records(reports, killed={"m3"})), [])
        # Nor is a machine stopped past the time-out held to it once it
        # reports the session lost.
        reports = kill_after(3)
        lost(reports, "m2", 3)
        reports["m2"] = reports["m2"][:reports["m2"].index("c 1 4")] + ["e 200"]
        for r in ("m1", "m4"):
            reports[r] = [l for l in reports[r]
                          if "m2f" not in l and "m2|3|" not in l and not l.startswith("players")]
            reports[r].insert(reports[r].index("c 2 5") + 1, "l %d" % pid("m2"))
            survivors = sorted(pid(n, f) for n in ("m1", "m4") for f in (False, True))
            reports[r].insert(reports[r].index("c 2 5") + 2, "players " + " ".join(map(str, survivors)))
        recs = records(reports, killed={"m3"})
        recs["m2"].stopped_past_timeout = True
        self.assertEqual(check(recs), [])
        # What is caught: one that stayed throughout, or a newcomer in before
        # the last message, misses what another got.
        for join_after, receiver, got in [(None, "m2", 2), (None, "m4", 2), (0, "m4", 2), (2, "m4", 0)]:
            with self.subTest(join_after=join_after, receiver=receiver):
                reports = kill_after(3, join_after)
                lost(reports, receiver, 3)
                failures = check(records(reports, killed={"m3"}))
                complaint = "%s got messages of m3 up to %d, m1 up to 3" % (receiver, got)
                self.assertTrue(any(f.startswith(complaint) for f in failures), failures)

    def test_a_machine_stopped_past_the_time_out_must_report_the_session_lost_once_the_others_moved_on(self):
        # Nobody moved on without it (the others were stopped too, or
        # followed it): it rightly stays in the one game.
        recs = records(clean_game())
        recs["m1"].stopped_past_timeout = True
        self.assertEqual(check(recs), [])
        # The others heard its first player leave, and it went on all the same.
        reports = clean_game()
        for other in ("m2", "m3"):
            lines = reports[other]
            lines.insert(lines.index("s 1 1 1"), "l %d" % pid("m1"))
        recs = records(reports)
        recs["m1"].stopped_past_timeout = True
        self.assertTrue(any(f.startswith("m1 went on after it was stopped past the time-out") for f in check(recs)))
        # Still the host of a game of its own while the others chose another.
        reports["m2"][-1] = "state 1 0 0"
        recs = records(reports)
        recs["m1"].stopped_past_timeout = True
        failures = check(recs)
        self.assertTrue(any("(it reports itself host)" in f for f in failures), failures)
        self.assertTrue(any("have m1,m2 as host" in f for f in failures), failures)

    def test_a_machine_that_heard_only_the_later_time_of_a_reused_id_is_held_to_no_order_for_it(self):
        # A breaker's player joins and leaves, and joins again with the same
        # id and name after the last message: m3 (as a newcomer between the
        # two would) hears only the second time, which it counts as its first.
        reports = clean_game()
        for name in NAMES:
            lines = reports[name]
            at = lines.index("c 1 4")
            lines[at:at] = ["j 99 x4", "l 99"]
            if name != "m3":
                at = next(i for i, line in enumerate(lines) if line.startswith("r ")) + 1
                lines[at:at] = ["j 99 x4", "l 99"]
        self.assertEqual(check(records(reports), hostile={"x4"}), [])

    def test_a_newcomer_known_to_the_host_alone_may_be_told_the_session_is_lost(self):
        # It joined just as the host went: its player refused, it is told
        # the session is lost, and is held to nothing more.
        reports = clean_game()
        reports["m4"] = ["start 1", "me 0 m4", "e 200", "players"]
        recs = records(reports)
        recs["m4"].joined_as_host_went = True
        self.assertEqual(check(recs), [])
        # Joined any earlier, it is a machine that nothing stopped.
        failures = check(records(reports))
        self.assertIn("m4 lost the session though nothing stopped it past the time-out", failures)
        self.assertIn("m4 could not make a player: m4", failures)

    def test_a_stopped_senders_unsent_tail_may_be_missing_once_the_others_moved_on_without_it(self):
        # m3 is stopped past the time-out with messages 2 and 3 unsent; the
        # others drop it, and when it goes on it leaves.
        reports = clean_game()
        reports["m3"] = reports["m3"][:reports["m3"].index("c 1 4")] + ["left"]
        for r in ("m1", "m2"):
            lines = reports[r]
            lines[:] = [l for l in lines if "m3|2|" not in l and "m3|3|" not in l and "m3|4|" not in l and
                        "m3f" not in l and not l.startswith("players")]
            lines.insert(lines.index("c 2 5") + 1, "l %d" % pid("m3"))
            survivors = sorted(pid(n, f) for n in ("m1", "m2") for f in (False, True))
            lines.insert(lines.index("c 2 5") + 2, "players " + " ".join(map(str, survivors)))
        recs = records(reports)
        recs["m3"].stopped_past_timeout = True
        self.assertEqual(check(recs), [])
        # Not stopped: a leaver's last messages are owed.
        self.assertTrue(any(f.startswith("m1 missed messages 2..3 of m3 (its last: it left)")
                            for f in check(records(reports))))
        # Stopped, but nobody moved on without it: they are owed too.
        for r in ("m1", "m2"):
            reports[r].remove("l %d" % pid("m3"))
        recs = records(reports)
        recs["m3"].stopped_past_timeout = True
        self.assertTrue(any(f.startswith("m1 missed messages 2..3 of m3") for f in check(recs)))

    def test_a_newcomer_cannot_tell_which_time_a_player_it_found_joined(self):
        # A machine's number and a freed id served twice: x5 joined, left,
        # and joined again under the same name and id. m3 found the second
        # x5 in the game and heard it leave after the messages; the others
        # heard the first leave before them. That is one sequence.
        reports = clean_game()
        for founder in ("m1", "m2"):
            lines = reports[founder]
            first = lines.index("s 1 1 1")
            lines[first:first] = ["j 99 x5", "l 99"]
            end = lines.index("c 2 5")
            lines[end:end] = ["j 99 x5", "l 99"]
        lines = reports["m3"]
        lines.insert(2, "j 99 x5")
        lines.insert(lines.index("c 2 5"), "l 99")
        self.assertEqual(check(records(reports)), [])

    def test_the_end_needs_one_host_and_one_view_of_the_players(self):
        reports = clean_game()
        reports["m2"][-1] = "state 1 0 0"
        self.assertTrue(any("as host" in f for f in check(records(reports))))
        reports = clean_game()
        reports["m3"][-2] += " 99"
        self.assertTrue(any(f.startswith("m3 knows players") for f in check(records(reports))))


if __name__ == "__main__":
    unittest.main()
