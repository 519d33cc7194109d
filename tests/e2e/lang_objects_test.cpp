// Typed objects driven by a test program as compiled code drives them.
#include <gtest/gtest.h>

#include "tests/e2e/in_process_module.h"
#include "tests/support/process_runner.h"

namespace {

using Log = std::vector<std::string>;

// Each call is a run of its own with its own debugger, so a test can compare the complete log.
RecordingDebugger runObjects(const std::string& function) {
    RecordingDebugger debugger;
    in_process::run("lang_objects", function, debugger);
    return debugger;
}

// The three lines are in the order in which the program logs them, ready to be joined with others
// by concat.
std::vector<std::string> stats(int strings, int objects, int unreleased) {
    return {"Active strings :" + std::to_string(strings), "Active objects :" + std::to_string(objects),
            "Unreleased objs:" + std::to_string(unreleased)};
}

Log concat(std::initializer_list<Log> parts) {
    Log all;
    for (const Log& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The chain case pins the depth limit: eight nested objects are written out and the rest becomes
// dots, which also bounds the text of long chains.
TEST(TypedObjects, TextForms) {
    RecordingDebugger d = runObjects("textForms");
    EXPECT_EQ(d.log, (Log{"thing=[3,2.5,\"hi\"]", "blank=[-7,0.0,\"\"]", "null=[NULL]", "self=[1,[ROOT]]",
                          "chain=[1,[2,[3,[4,[5,[6,[7,[8,....]]]]]]]]", "vector=[???,0]"}));
    EXPECT_TRUE(in_process::errors(d).empty());
}

// Each line gives the list forwards and then backwards. The second half must mirror the first, as
// in "3 1 2 / 2 1 3", so a move that mends the links in one direction only is caught. Moving an
// element after itself changes nothing.
TEST(TypedObjects, ListOrderAndMoves) {
    RecordingDebugger d = runObjects("listOrder");
    EXPECT_EQ(d.log, (Log{"new: 1 2 3 / 3 2 1", "c before a: 3 1 2 / 2 1 3", "c after b: 1 2 3 / 3 2 1",
                          "a after a: 1 2 3 / 3 2 1", "b deleted: 1 3 / 3 1", "again: 1 3 / 3 1"}));
}

// Asking twice for the same object gives the same number. After 1, 2 and 3 the next new handle is
// 4 although an object was deleted, so its number is not given out again.
TEST(TypedObjects, Handles) {
    RecordingDebugger d = runObjects("handles");
    EXPECT_EQ(d.log, (Log{"ha=1", "ha again=1", "hb=2", "ho=3", "null=0", "from ha is a=1", "from ha as Other=1",
                          "never handed out=1", "from deleted=1", "deleted handle=0", "next new handle=4"}));
}

// The counts go from 1 active and 1 unreleased to 0 and 1, then to 0 and 0: deleting ends the
// object's active life, but it stays unreleased while something still refers to it.
TEST(TypedObjects, DeletedObjectStillReferenced) {
    RecordingDebugger d = runObjects("deletedReference");
    EXPECT_EQ(d.log, concat({stats(0, 1, 1),
                             {"compares to null=0", "compares to itself=0", "text=[NULL]", "handle=0",
                              "first is null=1"},
                             stats(0, 0, 1), stats(0, 0, 0),
                             {"live compare=0", "different=1", "with null=1"}}));
}

// The walk goes on past a deletion: 3 is missing from what was seen, yet 4 and 5 still follow.
TEST(TypedObjects, DeleteInsideEachLoops) {
    RecordingDebugger d = runObjects("deleteInsideEach");
    EXPECT_EQ(d.log, concat({{"seen: 1 2 4 5 ", "variable null=1"}, stats(0, 0, 0),
                             {"held one still listed=1"}, stats(0, 0, 1),
                             {"next=0", "list empty=1"}, stats(0, 0, 0),
                             {"plain loop: 10 20 30 "}}));
}

TEST(TypedObjects, DeletionFreesStringsAndVectors) {
    RecordingDebugger d = runObjects("deleteFreesFields");
    EXPECT_EQ(d.log, concat({stats(3, 2, 2), stats(0, 0, 0)}));
}

TEST(TypedObjects, FreedObjectsAreReused) {
    RecordingDebugger d = runObjects("manyObjects");
    EXPECT_EQ(d.log, concat({{"count=600"}, stats(0, 600, 600)}));
}

// The order of the two runs matters, since the second proves that the leftovers of the first were
// cleared.
TEST(TypedObjects, EveryRunStartsWithNoStringsOrObjects) {
    runObjects("manyObjects");  // leaves 600 objects behind
    EXPECT_EQ(runObjects("statsAtStart").log, stats(0, 0, 0));
}

// Runs the module as a separate process without a debugger, so the text is looked for in its error
// output and not in a log.
TEST(TypedObjects, TextFormAsTheUserSeesIt) {
    ProcessResult r = runProcess({modulePath("lang_objects")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("Error!: [3,2.5,\"hi\"] [0,[ROOT]]"), std::string::npos) << r.err;
}

TEST(TypedObjects, NullObjectError) {
    RecordingDebugger d = runObjects("nullObject");
    EXPECT_EQ(in_process::errors(d), (Log{"Object does not exist"}));
}

}  // namespace
