// Seeded fault runs of multiplayer games between program processes
// (tests/e2e/net_chaos/run.py): machines busy past the time-out, stopped,
// killed, leaving and joining, the host stopped or killed with its
// successor, members cut off from the host, rule-breaking members, busy
// cores, while everyone sends bursts of numbered messages; the checker then
// holds what every machine saw against the game's promise.
// scripts/net-fault-search runs new seeds for as long as it is given; a seed
// that found a fault is kept here, with the fault it found. The seeds the
// suite runs take a few minutes together.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/process_runner.h"

namespace {

// In milliseconds, and handed to run.py for each seed in the table. The descriptions measure by
// it: a member stopped for 2.5 time-outs is stopped for 5 s, and "past the time-out" means longer
// than 2 s. Changing it therefore changes what the schedules put to the test, and the descriptions
// may no longer fit the games played.
constexpr int kTimeoutMs = 2000;
// Most of the suite's busy periods are shorter than a search's 30 seconds,
// and most of them longer than the time-out.
constexpr int kShortBusyMs = 8000;
// The upper bound for busy periods in the rows that come from a search. Rows that speak of a
// machine busy for 21 s or 29 s need this value, as kShortBusyMs would cap them at 8 s. It belongs
// to the seed: a row copied from a search has to keep the bound it was found with, because the
// bound is passed to run.py beside the seed.
constexpr int kSearchBusyMs = 30000;

// One row of the table below, filled by position, so the order of the fields is part of every row
// and a new field belongs at the end with a default. The last two fields have defaults and many
// rows leave them out. A row that turns on attacks has to write a load before it, even if that is
// just -1 to leave the load to the schedule.
struct ChaosSeed {
    int seed;
    int busyMaxMs;
    enum Run { Suite, Kept, Open } run;
    // Suite: run by the suite. Kept: a seed kept to replay when
    // KORVO_NET_CHAOS_ALL is set (one at a time they take longer than the
    // suite may). Open: the fault it still finds, skipped unless
    // KORVO_NET_CHAOS_ALL is set.
    const char* about;  // what its schedule does
    // What the seed found when it was kept. The seeds before 7100000 (but
    // 96045 and 97036, found on the star) were found while members also
    // linked with each other; the schedules have changed since with the
    // faults of a star (the host stopped or killed with its successor,
    // members cut off from the host): a seed now plays what `about` says.
    const char* found;
    // Busy loops per core through the run; -1: as the schedule has it.
    int load = -1;
    // With the attacks on the hand-over that the search draws for it.
    bool attacks = false;
};

// These three names let the rows and the test say Suite, Kept or Open without the struct's name in
// front. A Suite row runs each time; the test asks for this value alone when it decides whether
// the environment matters.
constexpr auto Suite = ChaosSeed::Suite;
// A Kept row is skipped unless the environment variable is set. Once it runs, it is held to the
// same result as a Suite row: the program has to exit with 0.
constexpr auto Kept = ChaosSeed::Kept;
// Treated like Kept when choosing what to run; only the wording of the skip message differs. An
// Open row that is run may well fail, since its fault is still found, so a red result there is no
// news by itself.
constexpr auto Open = ChaosSeed::Open;

// Each seed may appear only once, because the test's name is made from it and GoogleTest rejects
// duplicate names. The order of the rows is just the order of the tests. Neighbouring string
// literals join into one text, so the comma between about and found matters: without it, a row
// that ends with found still compiles, with both texts in about and found left null. To move a
// seed in or out of the suite, change its third value and leave its other numbers alone, as they
// are what the run is made from.
const ChaosSeed kSeeds[] = {
    {7100033, kSearchBusyMs, Suite,
     "a member leaving, one busy for 21 s, one that never follows, a join, and a member cut off just before the "
     "host is killed, a busy loop per core",
     "found by the search of an earlier harness; kept as a number"},
    {7100044, kSearchBusyMs, Suite,
     "the host stopped past the time-out, then a member cut off, one busy for 27 s and one leaving",
     "found by the search of an earlier harness; kept as a number"},
    {97036, kSearchBusyMs, Suite, "a deaf member, a join, then the host killed while a member floods",
     "a hand-over numbered again what the deaf member kept unsettled, and the newcomer heard it though it "
     "came before it joined; later, under load, the new host's own last messages, which no tail held (a "
     "host sent no machine its own Entries, nor where they stood), were numbered after the flooding "
     "member's that came after them: the newcomer heard them in another order than the others",
     2},
    {96134, kSearchBusyMs, Suite, "the host killed beside a deaf member and a request flood, then a member cut off "
                                  "while its successor takes over",
     "the machine taking over refused the cut follower's redial: both lost the game"},
    {95140, kSearchBusyMs, Kept, "the successor paused past the time-out as the host is killed, then a member cut off",
     "the machine taking over refused the cut follower's redial"},
    {96132, kSearchBusyMs, Kept, "a member sends 9000 and leaves just before the host is stopped past the time-out; a "
                                 "member busy for 22 s",
     "the others missed the leaver's last 266 messages, on a machine loaded far past two busy loops per core: "
     "a leave did not wait for the hand-over to settle its outbox"},
    {96126, kSearchBusyMs, Suite, "a member stopped 2.5 time-outs, then the host stopped longer; two joins",
     "the stopped member went on and took over, the others following it: one game, which the checker "
     "took for a fault while it wanted every machine stopped past the time-out to report the session lost; "
     "later, on a machine loaded far past two busy loops per core, the stopped member went on just as those "
     "following it passed it over: some went to the next, some stayed, and one of the two that took over lost "
     "the game, or both hosted",
     2},
    {99135, kSearchBusyMs, Suite, "the host and the last member to join stopped past the time-out at once, among "
                                  "bursts",
     "the stopped member, refused by the new host and the other member, passed them over and hosted a game "
     "of its own",
     2},
    {99223, kSearchBusyMs, Kept, "the host stopped past the time-out after a forbidden grant; short pauses",
     "the host went on as a second host: the stop fell between two readings of its clock that were not held "
     "against each other",
     2},
    {99835, kSearchBusyMs, Kept, "the host stopped past the time-out, then its successor leaving; a join, a deaf "
                                 "member, a cut, a member busy for 21 s",
     "the leaving successor took over, then had a time-out to settle what it numbered and left with it unsent: "
     "its last messages reached nobody, on a machine loaded far past two busy loops per core"},
    {100063, kSearchBusyMs, Kept, "the successor stopped past the time-out as the host is killed, then leaving; a "
                                  "member busy, one cut off",
     "the checker wanted the unsent last messages of the stopped successor, which the others had dropped"},
    {99542, kSearchBusyMs, Kept, "a forbidden grant, a member busy and cut off, one that never follows, a join",
     "the checker held a newcomer to the order of the first of two players of one name and id"},
    {96045, kSearchBusyMs, Kept, "a member that never follows, a join, then the host stopped past the time-out",
     "a hand-over numbered again what came before a newcomer, and the newcomer heard it", 2},
    {3029, kSearchBusyMs, Suite, "the successor stopped just before the host is killed, and killed later; the new "
                                 "host busy for 10 s",
     "a machine joins while a member's program is busy and the host's messages fill its inbox, busy cores"},
    {5031, kSearchBusyMs, Suite, "the host and its successor killed at once beside a deaf member; a join",
     "a newcomer with the number of a machine that left, a member killed, one paused and one that never follows"},
    {3028, kSearchBusyMs, Suite, "the host stopped past the time-out at the start; a member floods and leaves; two "
                                 "busy loops per core",
     "the host leaves while a member that never follows is in the game"},
    {374, kShortBusyMs, Suite, "the host stopped past the time-out, then its successor paused as host; two joins, a "
                               "member leaving, an impostor",
     "members leaving and joining, a request flood, a false word, a member that never follows, busy cores"},
    {5021, kSearchBusyMs, Suite, "a member cut off just before the host is killed, another cut after; a busy loop per "
                                "core",
     "a host change while a member never follows"},
    {379, kShortBusyMs, Kept, "the host busy while a member floods it with small and large messages; two members busy",
     "the host stopped past the time-out, a cut link, greetings, a forbidden frame, a request flood, busy cores"},
    {183, kShortBusyMs, Kept, "the host busy, then leaving; a request flood; a member cut off from the new host",
     "large messages into a busy member, the host leaving, then the link to the new host cut, busy cores"},
    {3017, kSearchBusyMs, Kept, "the host killed while a member is busy for 22 s; a request flood; a member cut off "
                                "in the hand-over",
     "the link between two members cut while one floods the other, which is busy"},
    {3003, kSearchBusyMs, Kept, "the host and its successor killed at once while both are busy, beside a crowd of "
                                "unfinished frames",
     "a member sends and stops while the host's program is busy"},
    {5007, kSearchBusyMs, Kept, "floods of small and large messages, short pauses of a member and of the host",
     "the host leaves while the link between the two other members is cut"},
    {7010, kSearchBusyMs, Kept, "a member busy for 28 s while the host floods it with large messages, a busy loop per "
                                "core",
     "the host killed while a member is busy, then the link to the new host cut"},
    {118, kShortBusyMs, Kept, "the host killed beside a crowd of unfinished frames, then a forbidden Entry and a "
                              "request flood, a busy loop per core",
     "a false word of the host's end, a cut link, a join, the host leaving once busy"},
    {3025, kSearchBusyMs, Kept, "a member busy while the host floods it; a request flood, a join, a busy loop per core",
     "a join while a member is busy and greetings nobody can prove fill the rooms"},
    {3034, kSearchBusyMs, Kept, "the host stopped past the time-out while a member is busy for 30 s; a request flood, "
                                "a cut, a crowd of unfinished frames, a busy loop per core",
     "a join while a member's program is busy"},
    {5004, kSearchBusyMs, Kept, "the successor stopped just before the host is killed, then the new host busy for "
                                "25 s, two busy loops per core",
     "cut links, a member busy for most of the game, a join"},
    {5, kSearchBusyMs, Kept, "a member killed, then the busy host killed just after a member is cut off; a join",
     "a mended link between a flooding member and a busy one"},
    {2001, kSearchBusyMs, Kept, "two members cut off, one leaving, one stopped past the time-out; the host kept",
     "a mended link between a flooding member and a busy one"},
    {3004, kSearchBusyMs, Kept, "the host stopped past the time-out after a forbidden Entry; large floods",
     "a mended link between a flooding member and a busy one"},
    {3024, kSearchBusyMs, Kept, "the host stopped past the time-out, then the new host busy for 27 s; a join, a busy "
                                "loop per core",
     "a mended link between a flooding member and a busy one"},
    {3031, kSearchBusyMs, Kept, "the successor stopped just before the host is killed while a member is busy, a busy "
                                "loop per core",
     "a mended link between a flooding member and a busy one"},
    {3007, kSearchBusyMs, Kept, "the host killed after a member's short pause",
     "a machine sends and stops while others are busy"},
    {3009, kSearchBusyMs, Kept, "a member cut off from the kept host while two are busy; a join, a busy loop per core",
     "a machine sends and stops while others are busy"},
    {3010, kSearchBusyMs, Kept, "two forbidden Messages while the host is busy for 23 s; a cut, two busy loops per "
                                "core",
     "a machine sends and stops while others are busy"},
    {3023, kSearchBusyMs, Kept, "the host stopped past the time-out; a cut and short pauses, two busy loops per core",
     "a machine sends and stops while others are busy"},
    {5011, kSearchBusyMs, Kept, "a forbidden PlayerGranted and a request flood while the host is busy for 23 s; a "
                                "member leaving, a join",
     "the host sends and stops while others are busy"},
    {78, kShortBusyMs, Kept, "a member cut off while the host is busy",
     "a machine sends and stops while others are busy"},
    {11020, kSearchBusyMs, Kept, "a busy member flooded, the flooder leaving; an impostor; the host kept",
     "a machine sends and stops while others are busy"},
    {11027, kSearchBusyMs, Kept, "the busy host killed, a member leaving, two joins and a cut, two busy loops per core",
     "a machine sends and stops while others are busy"},
    {11032, kSearchBusyMs, Kept, "the successor stopped just before the busy host is killed, beside a forbidden "
                                 "Message; a member busy for 28 s",
     "a machine sends and stops while others are busy"},
    {5006, kSearchBusyMs, Kept, "a busy member flooded, then the host stopped past the time-out, two busy loops per "
                                "core",
     "the host's busy program and the id of a player whose end it has not read"},
    {3015, kSearchBusyMs, Kept, "an impostor, a join, a cut and a member leaving while the kept host and members are "
                                "busy, two busy loops per core",
     "busy members dropped by the host must not go on as hosts of their own"},
    {5016, kSearchBusyMs, Kept, "the host stopped past the time-out, then the next host killed just after its "
                                "successor stops (killed later); a forbidden Message, a busy loop per core",
     "a paused member on a loaded machine"},
    {320022, kSearchBusyMs, Suite,
     "a successor that says \"wait\" on and on, the host killed, then the new host killed while a member sends "
     "messages of a megabyte, two busy loops per core",
     "the new host was killed before one member reached it: that member asked another the new host had taken, was "
     "told it was not held, passed it over and took over alone, and the second hand-over gave the \"wait\"-saying "
     "successor its whole bound again; a member lost the session",
     2, true},
    {520002, kSearchBusyMs, Suite,
     "the host killed while a member sends 9,000 messages and then leaves; followers with forged tails, a deaf "
     "member, a flood of id requests",
     "the member leaving while the new host gathered its followers gave its leave up before its messages were "
     "numbered: nobody got them",
     -1, true},
    {710055, kSearchBusyMs, Suite,
     "a successor that sends every follower back, the host killed as the next machine is stopped for 9 s, a "
     "member busy for 10 s and cut off, a flood of id requests",
     "the stopped machine, going on, was sent back by the successor and sent those waiting on it back in its "
     "name; one of them read that answer only after the connection closed, passed the machine over early, "
     "hosted alone and gave the game up (or the last machine hosted alone): a machine that nothing stopped "
     "lost the session, or two games",
     2, true},
    {720063, kSearchBusyMs, Kept,
     "a successor that says \"wait\" on and on, the host's program busy 29 s while a member floods, a newcomer, a "
     "breaker sending a message in the host's player's name, then the host killed",
     "the newcomer's program was told of the breaker's player, which joined after the newcomer, before messages "
     "that came ahead of it: the net game listed the session's players when it began, while their joins "
     "still waited behind those messages",
     0, true},
    {760001, kSearchBusyMs, Kept,
     "the host killed, then the new host killed while its program is busy 25 s and a member has thousands of "
     "messages in its outbox; its successor paused 8 s; a newcomer just before; a flood of id requests",
     "beside 16 busy loops, four searches and a build (about five loops per core): the third host asked a "
     "follower for a tail of 22 MB, which queued it in one step of 2.6 s; unheard meanwhile, it was dropped, the "
     "new host gave the game up, and the two machines left followed each other, answering \"wait\", until each "
     "took over alone. The newcomer, whose joining only the dead host had numbered, was known to nobody and lost "
     "the session (it may: nobody else knew it)",
     0, true},
    {830014, kSearchBusyMs, Suite,
     "a successor that says \"wait\" on and on, a follower flooding the gathering, the host paused 6.4 s and "
     "replaced, then the new host killed beside a paused member and one cut off",
     "the paused member, going on, passed itself over and followed the next; that one, which had lost the "
     "second host, followed it in turn, and each answered the other \"wait\" (they named different lost "
     "hosts) until both gave up on the other: one took over with nobody and gave the game up, a member that "
     "nothing stopped",
     2, true},
    {840020, kSearchBusyMs, Suite,
     "a newcomer joins 0.6 s before the host's program is paused 4 s; members paused, the host busy; a forbidden "
     "PlayerGranted",
     "the newcomer's CreateNetPlayer answered 0, since a request waited one time-out and the hand-over took "
     "longer, and it stayed in the game with no player; or, its joining not yet sealed, it was refused by every "
     "member and hosted a game of its own",
     2, true},
    {900046, kSearchBusyMs, Open,
     "a successor that refuses every follower and a member with a forged tail that never follows, a member "
     "stopped past the time-out, then the host killed",
     "the last honest member, refused by the successor without proof and followed by nobody, took over and "
     "reported the session lost: two others (both hostile) could have held a game without it. It is told; two "
     "hostile machines can do this, one alone cannot",
     0, true},
    {5023, kSearchBusyMs, Kept, "the host stopped past the time-out; a crowd of unfinished frames, a busy loop per "
                                "core",
     "a host change while a member never follows"},
    {2000, kSearchBusyMs, Kept, "the host busy twice, members busy and paused while flooded; a join, a forbidden "
                                "PlayerGranted",
     "a member's request for a player behind its messages to a busy host (the busy host leaves, a busy member takes "
     "over)"},
    {5033, kSearchBusyMs, Kept, "the host stopped past the time-out while a member is busy for 29 s; an impostor, two "
                                "forbidden Messages, a join",
     "a member's request for a player behind its messages to a busy host"},
    {11016, kSearchBusyMs, Kept, "two joins, the host leaving, the new host busy",
     "a member's request for a player behind its messages to a busy host"},
    {13063, kSearchBusyMs, Kept, "the host stopped past the time-out while members are busy and flooded; a join, a "
                                 "busy loop per core",
     "a member's request for a player behind its messages to a busy host"},
    {11001, kSearchBusyMs, Kept, "a member cut off, the host leaving, a member busy, a busy loop per core",
     "a newcomer with the number of a dropped machine that keeps its links alive"},
    {12013, kSearchBusyMs, Kept, "the host killed, then a deaf member",
     "a newcomer with the number of a dropped machine that keeps its links alive"},
    {13062, kSearchBusyMs, Kept, "the host stopped past the time-out, the new host busy for 22 s while flooded, a busy "
                                 "loop per core",
     "a newcomer with the number of a dropped machine that keeps its links alive"},
    {13028, kSearchBusyMs, Kept, "a member leaving, a cut, a busy member flooded by the host, a join",
     "the host's last burst while the members read a dropped machine's link out (its program busy for 15 s while a "
     "rule-breaking member asks for 200000 ids)"},
    {16007, kSearchBusyMs, Kept, "two members busy for 24 and 28 s while flooded; a join, a member leaving, a "
                                 "forbidden Entry",
     "a newcomer with the number of a machine a busy member still knows"},
    {17015, kSearchBusyMs, Kept, "the host stopped past the time-out; a member floods",
     "a false Follow, then the host's last burst after a long busy period"},
    {22016, kSearchBusyMs, Kept, "a crowd of unfinished frames, a join, an impostor, a member busy for 30 s",
     "a link cut while a 5 MiB burst crosses it"},
    {15031, kSearchBusyMs, Kept, "a member stopped past the time-out, the kept host busy for 17 s while flooded",
     "a link cut while a 5 MiB burst crosses it"},
    {13029, kSearchBusyMs, Kept, "a forbidden Entry, the kept host paused and busy while flooded, a member busy",
     "a newcomer among greetings nobody can prove, the machine overloaded"},
};

// GoogleTest finds this overload through the argument's type, so it has to stay in the namespace
// of ChaosSeed. Without it the parameter would be printed as the raw bytes of the struct, pointers
// included, which says nothing to a reader and can differ between builds and runs.
void PrintTo(const ChaosSeed& c, std::ostream* os) { *os << "seed " << c.seed; }

// Carries no state and no set-up of its own; it only gives the test access to its row. Whatever a
// game needs is made inside the test body, so seeds can be run alone or in another order without
// depending on one another.
class NetChaos : public ::testing::TestWithParam<ChaosSeed> {};

// Plays one seed: the row decides whether it runs, its numbers become the command line of run.py,
// and the exit code of that script is the verdict. The games and the checking of what the machines
// saw take place in the processes the script starts, so nothing of them is left in this process
// for the next seed.
TEST_P(NetChaos, GameKeepsItsPromise) {
    // Refers to GoogleTest's own copy of the row, which outlives the test body, so a reference is
    // enough.
    const ChaosSeed& c = GetParam();
    // Only the presence of the variable counts, not its value: setting it to 0 or to an empty text
    // also turns the Kept and Open rows on. GTEST_SKIP leaves the function at once, so no folder
    // is made and no process is started for a skipped seed. Its message repeats what the schedule
    // does and what was found, which makes the list of skipped tests readable without this table.
    if (c.run != Suite && !std::getenv("KORVO_NET_CHAOS_ALL"))
        GTEST_SKIP() << (c.run == Open ? "still finds: " : "kept: ") << c.about << " (found: " << c.found << ")";
    ProcessOptions options;
    // Each game gets a folder from makeTempDir as its working folder, so that files written under
    // relative names do not land in the source tree or in the folder the tests were started from.
    options.workDir = makeTempDir();
    // The limit for the whole script, 280 s or 140 time-outs, and not for one step of the game. It
    // has to leave room for several busy periods of up to 30 s one after another, together with
    // the hand-overs between them, on a machine that may be slowed by busy loops. A longer
    // schedule would need this raised too.
    options.timeoutMs = 280000;
    // The assertion at the end prints r.out alone, so what the script and its children write as
    // errors has to arrive there as well, or a failed seed would be reported without its reason.
    options.errorsIntoOutput = true;
    // Each argument is an element of its own and the numbers are turned into text. For seed 97036
    // the options come out as --seed 97036 --timeout-ms 2000 --busy-max-ms 30000, and its load of
    // 2 adds --load 2. The same options given to run.py by hand, with the same program, ask for
    // the same schedule outside the test.
    std::vector<std::string> command{"/usr/bin/python3", std::string(KORVO_SOURCE_DIR) + "/tests/e2e/net_chaos/run.py",
                                     "--program", modulePath("net_chaos"), "--seed", std::to_string(c.seed),
                                     "--timeout-ms", std::to_string(kTimeoutMs), "--busy-max-ms",
                                     std::to_string(c.busyMaxMs)};
    // Zero is a real setting and differs from -1: a row with 0 passes --load 0 and asks for no
    // busy loops at all, while -1 passes nothing and leaves the number to the schedule. The
    // comparison must therefore include zero.
    if (c.load >= 0) command.insert(command.end(), {"--load", std::to_string(c.load)});
    // A switch without a value. It is left out for rows with the default, so those seeds are
    // played without the additional attacks on the hand-over.
    if (c.attacks) command.push_back("--attacks");
    // Waits for the script to end, so this test runs one game at a time. That matters for the
    // load: the busy loops of two seeds side by side would add up, and a row's number per core
    // would no longer hold.
    const ProcessResult r = runProcess(command, options);
    // The exit code alone decides. The collected output is attached on failure only, so passing
    // seeds stay quiet, and it is the place to look for what the checker objected to.
    EXPECT_EQ(r.exitCode, 0) << r.out;
}

// ValuesIn copies the rows, and the lambda replaces the plain index in the test's name by the
// seed, so names survive when rows are added or moved. Seed 97036 is selected by the filter
// NetChaos/NetChaos.GameKeepsItsPromise/Seed97036; for a Kept or Open row KORVO_NET_CHAOS_ALL has
// to be set as well. GoogleTest allows only letters, digits and underscores in such a name, so a
// negative seed would not do.
INSTANTIATE_TEST_SUITE_P(NetChaos, NetChaos, ::testing::ValuesIn(kSeeds),
                         [](const auto& info) { return "Seed" + std::to_string(info.param.seed); });

}  // namespace
